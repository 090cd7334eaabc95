#pragma once
// Raw text printing for dot-matrix printers: a document is opened on a
// printer by name and receives bytes exactly as given, the printer's own
// control codes included, with no driver in between. Only one raw document
// is open in the process at a time; it belongs to these routines.
//
// Failures are shown to the user here, once per document: after a failure
// the document is dropped, so later writes and the end are refused quietly
// and nothing half-written is printed.
#include <QByteArray>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace zav {

// DC2 (condensed off), ESC P (10 cpi), ESC - 0 (underline off; the zero byte
// is part of it), ESC H (double strike off), ESC F (emphasized off): the
// ESC/P codes that put an Epson-compatible printer back to plain text.
QByteArray TextPrinterResetSequence();

// Checks that the printer can take a document. On failure shows
// "Error al iniciar la impresora : " + name with caption "Error " + the error
// number and the error icon, and returns false. Without a name (no printer
// to choose from) it says instead that no printer is configured for text
// printing and where one is set up, and returns false.
bool OpenRawPrinter(const QString& printerName);
// Opens a raw document named documentName on the printer and sends the reset
// sequence. False (after one message) when the printer cannot be opened or
// the document started; nothing is sent then. A document still open from
// an earlier call is abandoned first.
bool BeginRawDocument(const QString& printerName, const QString& documentName);
// Writes the bytes as they are (zero bytes included). False when no document
// is open, or (after a message) when the printer refused them.
bool WriteRaw(const QByteArray& bytes);
// Writes the reset sequence.
bool ResetTextPrinter();
// Sends the reset sequence, ends the document and hands it to the printer.
// False when no document was open or (after a message) when the printer did
// not accept it. The document is closed in every case.
bool EndRawDocument();
// True between a successful BeginRawDocument and its end or failure.
bool RawDocumentOpen();

// The printers a raw document can go to, each once; empty when the list
// cannot be had.
QStringList GetPrinterNames();

// Next item of a comma-separated list (a printer's port list). Nothing when
// the cursor holds no text; otherwise skips leading blanks, takes the
// characters up to the next ',' or the end, and moves the cursor past the
// comma. At the end of the list the item is empty.
std::optional<QString> NextCommaToken(QStringView& cursor);

} // namespace zav
