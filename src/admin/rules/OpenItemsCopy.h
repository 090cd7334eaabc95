#pragma once
// The open items of another company-year brought into the session's year:
// customer and supplier documents with a balance, pending customer-order and
// purchase-order lines with their headers, remission lines not fully
// invoiced with their headers, and consignment lines with units still out.
// Their outstanding amount or units become the opening of the year's first
// month and every later month is re-rolled from the target's own movements.
// Each document or line (with the header it brings) is one unit of work,
// committed in bounded groups; nothing is posted to the ledger, stock or
// receivables.
#include "admin/rules/DataImport.h"

namespace zav {

inline const QString kDocumentsDeleteError = QStringLiteral("Error Borrando Documentos importados\r");
inline const QString kDocumentsCopyError = QStringLiteral("Error Copiando documentos\r");
inline const QString kOrdersCopyError = QStringLiteral("Error Copiando pedidos\r");
// Followed by the documents, one a line.
inline const QString kDocumentsTypedOpening =
    QStringLiteral("Estos documentos ya tienen saldo inicial digitado en este año y no se reemplazaron:\r");

// TBLCLIFC or TBLPRVFC: what an earlier run wrote (the rows carrying its
// mark) is taken back, then every source document with a balance is copied
// or updated by its key, SAN01 := its SALDO, re-rolled through SALDO and
// CLOSE, and marked with its source. A document of the year that holds an
// opening of its own (typed in the opening-document window) is left as it
// is and named in a warning.
ImportOutcome CopyOpenDocuments(data::Connection& source, data::Connection& target, const QString& table,
                                const PostingContext& context);

// TBLPDCIT or TBLOCPIT: the pending lines, with overwrite the existing line
// of a key taking the outstanding units and value (customer orders only);
// fromOtherYear filters the purchase-order lines still pending.
ImportOutcome CopyPendingOrders(data::Connection& source, data::Connection& target, const QString& table,
                                bool overwrite, bool fromOtherYear, const PostingContext& context);

// TBLREMIT lines not fully invoiced the target lacks, then the TBLREMCB
// headers the target lacks that have a pending line in the target.
ImportOutcome CopyPendingRemissions(data::Connection& source, data::Connection& target);

// TBLPDCIT lines of a document source with units still out, as the customer
// orders' lines but without zeroing the target's openings first.
ImportOutcome CopyConsignedLines(data::Connection& source, data::Connection& target, bool overwrite,
                                 const PostingContext& context);

} // namespace zav
