// The hex grid frame inside a small owner window that stands in for a result
// viewer: it records what the grid reports and answers its segment requests.
// With helpers for cells, colours and the wheel; shared by the frame's tests,
// one program for each behaviour.
#pragma once

#include "HexGridParts.h"
#include "PaintedText.h"

#include <QApplication>
#include <QClipboard>
#include <QPointer>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

// One report of the grid, named by the message it stands for: hgPosition for
// OctetChosen, hgSegments for SegmentsAsked, hgLayout for LayoutChanged.
struct TMessage {
    uint32_t SubCode;
    uint32_t High;
    int64_t LParam;
};

// Records the grid's reports and answers its segment requests as a viewer does.
class TOwner : public QWidget {
public:
    TOwner() {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        Grid = new THexGrid_Frame(this);
        layout->addWidget(Grid);
        connect(Grid, &THexGrid_Frame::OctetChosen, this, [this](qint64 offset) {
            Received.append({hgPosition, 0, offset});
        });
        connect(Grid, &THexGrid_Frame::LayoutChanged, this, [this](int bytesPerRow) {
            Received.append({hgLayout, 0, bytesPerRow});
        });
        connect(Grid, &THexGrid_Frame::SegmentsAsked, this, [this] {
            Received.append({hgSegments, 0, 0});
            Grid->SetSegmentsShown(SegmentAnswer == 1);
        });
        resize(640, 400);
    }

    void Load(const std::string& hex, int32_t bytesPerRow, bool all = true) {
        THexGridSetup setup;
        setup.Hex = hex;
        setup.BytesPerRow = bytesPerRow;
        setup.ShowAscii = true;
        setup.Notify = all;
        setup.Highlight = all;
        setup.Selection = all;
        Grid->Configure(std::move(setup));
    }

    // The grid's own messages, as its typed calls send them inside.
    void Send(uint32_t wParam, int64_t lParam) { SendHexGridMsg(Grid.data(), wParam, lParam); }

    QList<int64_t> Positions() const {
        QList<int64_t> positions;
        for (const TMessage& m : Received)
            if (m.SubCode == hgPosition) positions << m.LParam;
        return positions;
    }

    QPointer<THexGrid_Frame> Grid;
    QList<TMessage> Received;
    int64_t SegmentAnswer = 1;
};

inline std::string Bytes(int count) {
    std::string hex;
    const char digits[] = "0123456789ABCDEF";
    for (int i = 0; i < count; ++i) {
        hex += digits[(i >> 4) & 15];
        hex += digits[i & 15];
    }
    return hex;
}

inline QColor Rgb(THexColor c) {
    return QColor(c.R, c.G, c.B);
}

inline QPoint CellPoint(THexGrid_Frame& grid, int col, int row) {
    return GridView(grid)->CellRect(col, row).center();
}

// The fill of a cell, read left of where its text starts.
inline QColor FillOf(THexGrid_Frame& grid, int col, int row) {
    const QImage image = GridView(grid)->viewport()->grab().toImage();
    const QRect rect = GridView(grid)->CellRect(col, row);
    return image.pixelColor(rect.left() + 2, rect.center().y());
}

inline void Wheel(QWidget* target, int delta) {
    const QPointF pos(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent event(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

Q_DECLARE_METATYPE(THexColor)

// The state of one test: the owner window shown with its grid. A test class
// derives from it and calls Init and Cleanup from its init and cleanup slots.
class THexGridFixture {
protected:
    void Init();
    void Cleanup();

    std::unique_ptr<TOwner> Owner;
};

inline void THexGridFixture::Init() {
    Owner = std::make_unique<TOwner>();
    Owner->show();
    QVERIFY(QTest::qWaitForWindowExposed(Owner.get()));
}

inline void THexGridFixture::Cleanup() {
    Owner.reset();
}
