// mainset: the settings dialog. It edits AppSettings directly; the caller
// writes the configuration file after OK.
#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TAppDownloader;
class TModules_Frame;

using TTextWidth = std::function<int(const QString& text)>;

// The folder path shortened to fit width as measure gives it: inner folder
// names give way to "..." from the left, keeping the first and the last part.
// When not even "first/.../last" fits, that is the result. Linear in the
// path's length: each folder name is measured once.
QString ShortenPathBy(const QString& path, const TTextWidth& measure, int width);

// ShortenPathBy in the font of metrics, elided in the middle when the
// shortest form is still too wide.
QString ShortenPath(const QString& path, const class QFontMetrics& metrics, int width);

class TMainSetting_Form : public QDialog {
    Q_OBJECT
public:
    explicit TMainSetting_Form(QWidget* parent = nullptr);

    // The launcher "Check for Update" runs; without one the button does nothing.
    void SetUpdater(TAppDownloader* updater) { Updater = updater; }

    // Asks for a folder; empty when the user cancels. Tests replace it.
    std::function<QString(QWidget* parent, const QString& title)> ChooseFolder;

    QTabWidget* Main_PageControl = nullptr;
    // The second page, "ASN.1 Modules".
    TModules_Frame* Modules_Frame = nullptr;
    QLabel* ResultDir_Label = nullptr;
    QToolButton* ResultDir_Button = nullptr;
    QCheckBox* NewResultWnd_CB = nullptr;
    QCheckBox* DelTemp_CB = nullptr;
    QLineEdit* MaxPDU_Edit = nullptr;
    QCheckBox* AutoUpdate_CB = nullptr;
    QPushButton* CheckUpdate_Button = nullptr;
    QPushButton* OK_Button = nullptr;
    QPushButton* Cancel_Button = nullptr;
    QPushButton* Help_Button = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    QWidget* CreatePathGroup();
    QWidget* CreateOptionsGroup();
    QWidget* CreateUpdateGroup();
    QWidget* CreateButtonPanel();

    void FormShow();
    void ShowResultDir();
    void ResultDir_ButtonClick();
    void MaxPDU_EditChange(const QString& text);
    void OK_ButtonClick();
    void CheckUpdate_ButtonClick();
    void TakeOverModules();
    void ShowHelp();

    TAppDownloader* Updater = nullptr;
};
