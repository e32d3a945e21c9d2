// TResultTypePicker: the drop-down list on a result window's top bar that says which ASN.1
// type names the elements ("Certificate (RFC 5280) 100%"): the candidates of the PDU, best
// first with their scores, and "None (universal types only)". Choosing one tells the window.
#pragma once

#include <QComboBox>

class TResultSchemaNames;

class TResultTypePicker : public QComboBox {
    Q_OBJECT
public:
    explicit TResultTypePicker(QWidget* parent = nullptr);

    // Lists the candidates of names and marks its pick (None when nothing is picked).
    // Filling the list tells nothing.
    void SetChoices(const TResultSchemaNames& names);
    // The type of the entry shown; -1 for None.
    int ChosenType() const;

signals:
    // The user chose another entry: a type of the schema, or -1 for None.
    void TypeChosen(int type);
};
