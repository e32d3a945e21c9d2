#include "ResultTypePicker.h"

#include "ResultSchemaNames.h"

#include <QSignalBlocker>

TResultTypePicker::TResultTypePicker(QWidget* parent) : QComboBox(parent) {
    setObjectName(QStringLiteral("TypePicker"));
    setToolTip(QStringLiteral("ASN.1 type that names the elements"));
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QComboBox::activated, this, [this] { emit TypeChosen(ChosenType()); });
}

void TResultTypePicker::SetChoices(const TResultSchemaNames& names) {
    const QSignalBlocker blocker(this);
    clear();
    int current = -1;
    for (const Asn1Schema::TypeFit& fit : names.Candidates()) {
        // Below the best, a candidate that fits no better than it misfits (0%) is no
        // choice worth listing; the one picked stays listed whatever its score.
        const bool best = &fit == &names.Candidates().front();
        if (!best && fit.Score <= 0 && fit.Type != names.Picked()) continue;
        if (fit.Type == names.Picked()) current = count();
        addItem(QString::fromStdString(names.CandidateText(fit)), fit.Type);
    }
    // A type picked that is no candidate (Pick takes any type of the schema).
    if (current < 0 && names.Active()) {
        current = count();
        addItem(QString::fromStdString(names.TypeCaption(names.Picked())), names.Picked());
    }
    if (current < 0) current = count();
    addItem(QStringLiteral("None (universal types only)"), -1);
    setCurrentIndex(current);
}

int TResultTypePicker::ChosenType() const {
    const QVariant type = currentData();
    return type.isValid() ? type.toInt() : -1;
}
