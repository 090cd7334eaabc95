#pragma once
// The rules of a payment mean (TBLFPAGO), free of widgets so the window and
// the tests share them: the values a new mean starts with, the states a
// received instrument may be born in, and the invariant that a mean whose
// instruments are born pending deposit or deposited is always described by
// a support document (the bank needs its number, bank, plaza, account and
// date to deposit or trace it).
#include <QString>
#include <QStringList>

namespace zav::data {
class Dataset;
}

namespace zav::PaymentMeanRules {

// The initial states of a received instrument, as ESTIPAG stores them.
inline const QString kCollected = QStringLiteral("K"); // "Cobrado"
inline const QString kPending = QStringLiteral("P");   // "Pendiente por Consignar"
inline const QString kDeposited = QStringLiteral("C"); // "Consignado"

// The states in the order the window offers them, and their captions.
QStringList StateCodes();
QStringList StateCaptions();
// The caption of a state; empty for a code that is none of them.
QString StateCaption(const QString& state);

// A state other than collected can only be handled with the instrument's
// document in hand.
bool StateRequiresSupportDocument(const QString& state);

// A new mean: collected, no support document, not post-dated, no clearing
// days, stamped with the user.
void SetNewRowDefaults(data::Dataset& mean, const QString& user);

// Keeps the invariant on the row being edited: a state that requires a
// support document sets REQDPAG. True when it had to set it.
bool KeepSupportDocumentRule(data::Dataset& mean);

// The checks a mean passes before it is stored, with the invariant kept
// whatever set the state: the message that refuses it, or an empty text.
QString CheckBeforePost(data::Dataset& mean);

} // namespace zav::PaymentMeanRules
