// TResultRowMenu: the context menu of a result tree row. It copies the
// element's octets as hex digits or base64, saves them as a DER file (asking
// before it replaces one, and keeping the old file when writing fails), saves
// the whole PDU as the text dump (ResultTextDump.h) the same way, copies
// the value (in the value pane's mode), the description or the path a type gives the
// element, and asks for the
// content of a primitive element to be decoded in a window of its own.
#pragma once

#include "ElementRecord.h"
#include "ResultPanes.h"

#include <pugixml.hpp>

#include <QMenu>

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

// Asks for the file to save an element in; an empty answer cancels. A file
// dialog by default, which does not ask about replacing a file: the menu asks
// that itself, for the name with the suffix it adds. Tests put their own
// answer in.
using TSaveFileNameAsker =
    std::function<QString(QWidget* parent, const QString& caption, const QString& suggested)>;
extern TSaveFileNameAsker AskSaveFileName;

class TResultRowMenu : public QMenu {
    Q_OBJECT
public:
    explicit TResultRowMenu(QWidget* parent = nullptr);

    // What the commands act on: the element, the PDU as the hex digits its
    // octets are cut from (kept by the caller while the menu may be used),
    // and the mode in which Copy Value renders the value. A null element
    // makes every command do nothing.
    void SetTarget(pugi::xml_node element, const std::string* pduHex, TValueMode valueMode);
    // The same from the record of a row's element (TResultTree::Record).
    void SetTargetRecord(const TElementRecord& record, const std::string* pduHex,
                         TValueMode valueMode);
    // Whether Save as Text opens the BER inside OCTET and BIT STRINGs, as the
    // tree does (on at first).
    void SetDumpEncapsulated(bool on) { DumpEncapsulated = on; }
    // The element's path in the picked type (`tbsCertificate.serialNumber`), which Copy Path
    // copies; empty (the item disabled) when the type names no path for it.
    void SetTargetPath(const QString& path);
    // What gives the names Save as Text writes before the elements' types (TDumpLabels of
    // ResultTextDump.h), asked when it writes; none at first.
    using TLabelMaker = std::function<std::unordered_map<int64_t, std::string>()>;
    void SetDumpLabels(TLabelMaker labels) { DumpLabels = std::move(labels); }

    // The hex digits "Decode Contents in New Window" decodes: the content
    // octets, a BIT STRING's without its first octet (the unused bits);
    // empty for an element without content octets.
    static std::string ContentsToDecode(pugi::xml_node element);
    static std::string ContentsToDecode(const TElementRecord& record);

signals:
    // "Decode Contents in New Window": the hex digits to decode.
    void DecodeContentsAsked(const QString& hexDigits);

private:
    void BuildItems();
    void pmiCopyElementHexClick();
    void pmiCopyElementBase64Click();
    void pmiSaveElementClick();
    void pmiSaveTextClick();
    void pmiCopyValueClick();
    void pmiCopyDescriptionClick();
    void pmiDecodeContentsClick();
    void pmiCopyPathClick();
    std::string OctetsOfElement() const;

    QAction* pmiCopyElementHex = nullptr;
    QAction* pmiCopyElementBase64 = nullptr;
    QAction* pmiSaveElement = nullptr;
    // Enabled while the PDU has octets.
    QAction* pmiSaveText = nullptr;
    QAction* pmiCopyValue = nullptr;
    QAction* pmiCopyDescription = nullptr;
    QAction* pmiCopyPath = nullptr;
    // Enabled for a primitive element with content octets.
    QAction* pmiDecodeContents = nullptr;

    TElementRecord Target;
    const std::string* PduHex = nullptr;
    TValueMode ValueMode = TValueMode::Hex;
    bool DumpEncapsulated = true;
    QString TargetPath;
    TLabelMaker DumpLabels;
};
