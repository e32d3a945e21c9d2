// fr_modules: the settings dialog's page of ASN.1 modules: the user's module files, the
// automatic type pick, and the errors of the last load of the program's set of modules.
#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

class QCheckBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class TModules_Frame : public QWidget {
    Q_OBJECT
public:
    explicit TModules_Frame(QWidget* parent = nullptr);

    // Shows these files and this switch, and the errors of the last load.
    void Fill(const QStringList& files, bool autoPick);
    // The files as listed now, in their order.
    QStringList Files() const;
    bool AutoPick() const;

    // Asks for module files to add, starting in folder (empty: the current one); empty when
    // the user cancels. Tests replace it.
    std::function<QStringList(QWidget* parent, const QString& title, const QString& folder)>
        ChooseFiles;

    QListWidget* Modules_List = nullptr;
    QPushButton* Add_Button = nullptr;
    QPushButton* Remove_Button = nullptr;
    QCheckBox* AutoPick_CB = nullptr;
    QPlainTextEdit* Errors_Memo = nullptr;

private:
    QWidget* CreateListRow();
    void Add_ButtonClick();
    void Remove_ButtonClick();
    void UpdateButtons();
    void ShowErrors();
};

// The text under the list: "Built-in modules only" without user files, "Loading..." while
// a load runs, "No errors", or one line per error and warning of the last load.
QString ModuleErrorsText();
