// The flat item model over the result rows, replayed on many documents under
// QAbstractItemModelTester: the seed inputs of the fuzz targets (result
// documents, and PDUs decoded by the engine) and a few hundred small PDUs made
// from a fixed seed (nested SEQUENCEs and SETs, OCTET STRINGs and BIT STRINGs
// that hold BER, indefinite lengths, cut endings and stray octets). Each is
// loaded with several build settings, so that top-level rows left unbuilt at
// load are met, and then expanded row by row, collapsed in part, toggled,
// expanded and collapsed as a whole, searched by octet and rebuilt without and
// with encapsulated rows. After every step the visible rows must be the rows a
// tree shows for the expanded ones, and every cell must answer every role.
#include "ResultModel.h"

#include "Asn1Ber.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <cctype>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

const char HexDigits[] = "0123456789ABCDEF";

std::string HexOf(std::string_view octets) {
    std::string hex;
    hex.reserve(octets.size() * 2);
    for (const char c : octets) {
        const auto b = static_cast<uint8_t>(c);
        hex += HexDigits[b >> 4];
        hex += HexDigits[b & 15];
    }
    return hex;
}

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

QStringList CorpusFiles(const QString& folder) {
    const QDir dir(QStringLiteral(FUZZ_CORPUS_DIR "/") + folder);
    QStringList paths;
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
        paths << dir.filePath(name);
    if (paths.isEmpty()) qFatal("no seed inputs in %s", qPrintable(dir.path()));
    return paths;
}

// Small PDUs from a fixed seed. std::mt19937 gives the same numbers
// everywhere; the distributions of <random> do not, so plain remainders pick.
class TPduMaker {
public:
    explicit TPduMaker(uint32_t seed) : Random_(seed) {}

    // One to six top-level elements, then perhaps a cut ending, stray
    // octets after the last element, or one octet changed.
    std::string Pdu() {
        std::string pdu;
        const uint32_t tops = 1 + Pick(6);
        for (uint32_t i = 0; i < tops; ++i)
            pdu += Element(0);
        switch (Pick(6)) {
        case 0:
            if (pdu.size() > 1) pdu.resize(1 + Pick(static_cast<uint32_t>(pdu.size() - 1)));
            break;
        case 1:
            pdu += static_cast<char>(Pick(256));
            break;
        case 2:
            pdu[Pick(static_cast<uint32_t>(pdu.size()))] = static_cast<char>(Pick(256));
            break;
        default:
            break;
        }
        return pdu;
    }

private:
    uint32_t Pick(uint32_t n) { return static_cast<uint32_t>(Random_() % n); }

    // A length field: short or long form.
    std::string Length(size_t length) {
        std::string out;
        if (length < 128 && Pick(5) != 0) {
            out += static_cast<char>(length);
        } else if (length < 256) {
            out += '\x81';
            out += static_cast<char>(length);
        } else {
            out += '\x82';
            out += static_cast<char>(length >> 8);
            out += static_cast<char>(length & 255);
        }
        return out;
    }

    std::string Definite(uint8_t tag, const std::string& content) {
        std::string out(1, static_cast<char>(tag));
        out.append(Length(content.size())).append(content);
        return out;
    }

    std::string Primitive() {
        static const uint8_t Tags[] = {0x01, 0x02, 0x05, 0x06, 0x0C, 0x13, 0x17, 0x80, 0x0A};
        const uint8_t tag = Tags[Pick(sizeof Tags)];
        std::string content;
        if (tag == 0x06) {
            content = "\x2A\x86\x48\x86\xF7\x0D\x01\x01";
            content.resize(1 + Pick(8));
        } else if (tag != 0x05) {
            const uint32_t n = (tag == 0x01) ? 1 : Pick(12);
            for (uint32_t i = 0; i < n; ++i)
                content += static_cast<char>(
                    tag == 0x0C || tag == 0x13 || tag == 0x17 ? 'A' + Pick(26) : Pick(256));
        }
        return Definite(tag, content);
    }

    std::string Children(int depth) {
        std::string content;
        const uint32_t count = Pick(4);
        for (uint32_t i = 0; i < count; ++i)
            content += Element(depth + 1);
        return content;
    }

    // The nesting is at most four levels, so the calls below stay shallow.
    std::string Element(int depth) {
        if (depth >= 4) return Primitive();
        switch (Pick(9)) {
        case 0:
        case 1:
        case 2:
            return Primitive();
        case 3: // OCTET STRING holding BER
            return Definite(0x04, Element(depth + 1) + (Pick(3) == 0 ? Element(depth + 1) : ""));
        case 4: { // BIT STRING holding BER after its unused-bits octet
            std::string content(1, '\0');
            content.append(Element(depth + 1));
            return Definite(0x03, content);
        }
        case 5: { // indefinite length, ended by end-of-contents octets
            static const uint8_t Tags[] = {0x30, 0x31, 0xA0, 0xA3, 0x24};
            std::string out(1, static_cast<char>(Tags[Pick(sizeof Tags)]));
            out += '\x80';
            out += Children(depth);
            out += std::string(2, '\0');
            return out;
        }
        default: {
            static const uint8_t Tags[] = {0x30, 0x31, 0xA0, 0xA1, 0x61};
            return Definite(Tags[Pick(sizeof Tags)], Children(depth));
        }
        }
    }

    std::mt19937 Random_;
};

// Build settings to load each document with: the usual ones, a threshold
// that leaves several top-level rows unbuilt, no initial build at all, and
// the root row folded away.
std::vector<TResultTreeOptions> OptionSets() {
    std::vector<TResultTreeOptions> sets(4);
    sets[1].IniThreshold = 1;
    sets[2].IniTree = false;
    sets[3].Root = false;
    sets[3].IniThreshold = 3;
    return sets;
}

const int Roles[] = {Qt::DisplayRole,       Qt::ForegroundRole,       Qt::BackgroundRole,
                     Qt::FontRole,          Qt::ToolTipRole,          ResultDepthRole,
                     ResultHasChildrenRole, ResultExpandedRole,       ResultImageRole,
                     ResultNodeRole,        ResultHasNextSiblingRole, ResultClaimRole,
                     ResultObjectIdNameRole};

// Every cell answers every role, and the rows just outside answer nothing.
void ReadCells(const TResultModel& model) {
    const int rows = model.rowCount();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < ResultColumnCount; ++c)
            for (const int role : Roles)
                (void)model.data(model.index(r, c), role);
    QVERIFY(!model.index(rows, 0).isValid());
    QVERIFY(!model.index(-1, 0).isValid());
}

// The visible rows are the rows a tree shows for the expanded ones: row 0
// is node 0; below an expanded row with children comes its first child, and
// below any other row the next sibling of the row or of its nearest ancestor
// that has one. Every row tells its own node, depth and children.
void CheckRows(const TResultTree& tree, const TResultModel& model) {
    const int rows = model.rowCount();
    QVERIFY(rows >= tree.TopCount());
    QVERIFY(rows <= tree.RowCount());
    if (tree.TopCount() == 0) QCOMPARE(rows, 0);
    int32_t expected = tree.TopCount() > 0 ? 0 : -1;
    for (int r = 0; r < rows; ++r) {
        const int32_t node = model.NodeAt(r);
        if (node != expected)
            QFAIL(qPrintable(
                QStringLiteral("row %1 shows node %2, not %3").arg(r).arg(node).arg(expected)));
        const QModelIndex cell = model.index(r, 0);
        const bool expanded = model.data(cell, ResultExpandedRole).toBool();
        const bool agrees =
            model.data(cell, ResultNodeRole).toInt() == node &&
            model.data(cell, ResultDepthRole).toInt() == tree.Row(node).Depth &&
            model.data(cell, ResultHasChildrenRole).toBool() == tree.HasChildRows(node) &&
            model.data(cell, ResultHasNextSiblingRole).toBool() == tree.HasNextSibling(node) &&
            model.IsExpanded(r) == expanded;
        if (!agrees) QFAIL(qPrintable(QStringLiteral("row %1 tells another node").arg(r)));
        if (expanded && tree.Row(node).ChildCount > 0) {
            expected = tree.Row(node).FirstChild;
            continue;
        }
        int32_t n = node;
        while (n >= 0 && !tree.HasNextSibling(n))
            n = tree.Row(n).Parent;
        expected = n < 0 ? -1 : n + 1;
    }
    QCOMPARE(expected, -1);
}

// Checks after a step and leaves the calling test function on a failure, so
// that one fault reports once and not for every later step.
#define CHECK_STEP(tree, model)                                                                    \
    do {                                                                                           \
        CheckRows(tree, model);                                                                    \
        if (QTest::currentTestFailed()) return;                                                    \
        ReadCells(model);                                                                          \
        if (QTest::currentTestFailed()) return;                                                    \
    } while (0)

#define RETURN_ON_FAILURE()                                                                        \
    do {                                                                                           \
        if (QTest::currentTestFailed()) return;                                                    \
    } while (0)

// Every row expanded one at a time from the top, so that each insertion lands
// below rows already shown and unbuilt rows are built on the way.
void ExpandEveryRow(TResultTree& tree, TResultModel& model) {
    for (int r = 0; r < model.rowCount(); ++r) {
        model.Expand(r);
        RETURN_ON_FAILURE();
    }
    CHECK_STEP(tree, model);
}

// One document through every step, once for each set of build settings.
void Replay(const std::string& document, const std::string& pduHex, uint32_t seed) {
    std::mt19937 random(seed);
    const auto pick = [&random](uint32_t n) { return static_cast<int>(random() % n); };
    for (const TResultTreeOptions& options : OptionSets()) {
        TResultTree tree;
        if (!pduHex.empty()) tree.SetPduHex(pduHex);
        const TLoadStatus status = tree.LoadText(document, options);
        TResultModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.SetTree(&tree);
        CHECK_STEP(tree, model);
        if (status == TLoadStatus::NotAResult) QCOMPARE(model.rowCount(), 0);

        // Expanding every row shows every row of the tree.
        ExpandEveryRow(tree, model);
        RETURN_ON_FAILURE();
        QCOMPARE(model.rowCount(), tree.RowCount());

        // Some rows collapsed, from the bottom so that the rows left to pick
        // stay in place, with the focus on one of the rows, which follows
        // the removals.
        model.SetFocusedRow(pick(model.rowCount() + 1));
        for (int r = model.rowCount() - 1; r >= 0; --r) {
            if (pick(3) != 0) continue;
            model.Collapse(r);
            RETURN_ON_FAILURE();
        }
        CHECK_STEP(tree, model);

        // Rows toggled at random, each step checked.
        for (int i = 0; i < 8 && model.rowCount() > 0; ++i) {
            model.Toggle(pick(model.rowCount()));
            CHECK_STEP(tree, model);
        }

        model.ExpandAll();
        CHECK_STEP(tree, model);
        QCOMPARE(model.rowCount(), tree.RowCount());

        // Looks that change every row's cells.
        model.SetShowImages(false);
        model.SetShowObjectIdNames(false);
        ReadCells(model);
        model.SetShowImages(true);
        model.SetShowObjectIdNames(true);
        RETURN_ON_FAILURE();

        model.CollapseAll();
        CHECK_STEP(tree, model);
        QCOMPARE(model.rowCount(), tree.TopCount());

        // Octets searched from the collapsed state: the row found is revealed.
        const uint32_t octets = static_cast<uint32_t>(pduHex.size() / 2);
        for (int i = 0; i < 4; ++i) {
            const uint32_t offset = static_cast<uint32_t>(pick(octets + 3));
            const TResultModel::TByteHit hit = model.SelectElementAtByte(offset);
            RETURN_ON_FAILURE();
            QCOMPARE(hit.Row >= 0, hit.Selection.SelectRow >= 0);
            if (hit.Row >= 0) QCOMPARE(model.NodeAt(hit.Row), hit.Selection.SelectRow);
        }
        CHECK_STEP(tree, model);

        // The rows made again without and then with encapsulated rows, as the
        // window does: the model lets go of the tree while its rows change.
        for (const bool encapsulated : {!options.Encapsulated, options.Encapsulated}) {
            TResultTreeOptions rebuilt = tree.Options();
            rebuilt.Encapsulated = encapsulated;
            model.SetTree(nullptr);
            QCOMPARE(model.rowCount(), 0);
            tree.RebuildRows(rebuilt);
            model.SetTree(&tree);
            CHECK_STEP(tree, model);
            model.ExpandAll();
            CHECK_STEP(tree, model);
            if (!encapsulated)
                for (int32_t n = 0; n < tree.RowCount(); ++n)
                    QVERIFY(!tree.Row(n).Encapsulated);
        }
        model.CollapseAll();
        CHECK_STEP(tree, model);
    }
}

// A seed for the steps of one document, the same on every run and platform.
uint32_t SeedOf(const QByteArray& text) {
    uint32_t hash = 2166136261u;
    for (const char c : text)
        hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    return hash;
}

std::string DocumentOfOctets(std::string_view octets) {
    std::string document;
    if (!Asn1Ber::DecodeAsn1BerOctets(octets, [&](std::string_view part) { document += part; }))
        qFatal("decoding failed");
    return document;
}

} // namespace

class ResultModelReplayTest : public QObject {
    Q_OBJECT
private slots:
    void replay_data();
    void replay();
};

// Each case: the document to load, and the PDU's hex digits when it comes from
// a decoding (empty for a result document read as it is).
void ResultModelReplayTest::replay_data() {
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QByteArray>("pduHex");

    // Result documents as the result target reads them (after its two octets
    // of settings), and the same octets decoded as a PDU.
    for (const QString& path : CorpusFiles(QStringLiteral("result"))) {
        const QByteArray bytes = FileBytes(path);
        const std::string_view all(bytes.constData(), static_cast<size_t>(bytes.size()));
        QTest::addRow("result/%s", qPrintable(QFileInfo(path).fileName()))
            << bytes.mid(2) << QByteArray();
        QTest::addRow("result/%s as PDU", qPrintable(QFileInfo(path).fileName()))
            << QByteArray::fromStdString(DocumentOfOctets(all))
            << QByteArray::fromStdString(HexOf(all));
    }
    // PDUs after the octets target's octet of settings.
    for (const QString& path : CorpusFiles(QStringLiteral("octets"))) {
        const QByteArray bytes = FileBytes(path);
        const std::string_view pdu(bytes.constData() + 1, static_cast<size_t>(bytes.size() - 1));
        QTest::addRow("octets/%s", qPrintable(QFileInfo(path).fileName()))
            << QByteArray::fromStdString(DocumentOfOctets(pdu))
            << QByteArray::fromStdString(HexOf(pdu));
    }
    // The decoding target's inputs, taken both as octets and as hex text.
    for (const QString& path : CorpusFiles(QStringLiteral("decode"))) {
        const QByteArray bytes = FileBytes(path);
        const std::string_view all(bytes.constData(), static_cast<size_t>(bytes.size()));
        const QString name = QFileInfo(path).fileName();
        QTest::addRow("decode/%s as octets", qPrintable(name))
            << QByteArray::fromStdString(DocumentOfOctets(all))
            << QByteArray::fromStdString(HexOf(all));
        std::string document;
        if (Asn1Ber::DecodeAsn1Ber(all, document)) {
            std::string hex;
            for (const char c : all)
                if (std::isxdigit(static_cast<unsigned char>(c)))
                    hex += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (hex.size() % 2) hex.pop_back();
            QTest::addRow("decode/%s as hex", qPrintable(name))
                << QByteArray::fromStdString(document) << QByteArray::fromStdString(hex);
        }
    }
    // Made PDUs.
    TPduMaker maker(20261215);
    for (int i = 0; i < 300; ++i) {
        const std::string pdu = maker.Pdu();
        const std::string hex = HexOf(pdu);
        std::string document;
        if (!Asn1Ber::DecodeAsn1Ber(hex, document)) qFatal("decoding failed");
        QTest::addRow("made %d", i)
            << QByteArray::fromStdString(document) << QByteArray::fromStdString(hex);
    }
}

void ResultModelReplayTest::replay() {
    QFETCH(QByteArray, document);
    QFETCH(QByteArray, pduHex);
    Replay(document.toStdString(), pduHex.toStdString(), SeedOf(document));
}

QTEST_GUILESS_MAIN(ResultModelReplayTest)
#include "ResultModelReplay_test.moc"
