// The hex grid frame inside a small owner window that stands in for a result
// viewer: it records the grid's messages and answers its segment requests.
// With helpers for cells, colours and the wheel; shared by the frame's tests,
// one program for each behaviour.
#pragma once

#include "fr_HexGrid.h"

#include "PaintedText.h"

#include <QApplication>
#include <QClipboard>
#include <QPointer>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

struct TMessage {
    uint32_t SubCode;
    uint32_t High;
    int64_t LParam;
};

// Receives the grid's messages and answers its segment requests as a viewer does.
class TOwner : public QWidget {
public:
    TOwner() {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        Grid = new THexGrid_Frame(this);
        layout->addWidget(Grid);
        Grid->NotifyWnd = this;
        resize(640, 400);
    }

    void Load(const std::string& hex, int32_t bytesPerRow, bool all = true) {
        Grid->HexData = hex;
        Grid->BytesPerRow = bytesPerRow;
        Grid->ShowAscii = true;
        Grid->NotifyEnabled = all;
        Grid->HighlightEnabled = all;
        Grid->SelectionEnabled = all;
        Grid->LoadGrid();
    }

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

protected:
    void customEvent(QEvent* event) override {
        if (event->type() != static_cast<QEvent::Type>(HexGridMsg)) return;
        const auto& message = *static_cast<THexGridEvent*>(event);
        Received.append({message.SubCode(), message.HighWord(), message.LParam});
        if (message.SubCode() == hgSegments) Send(message.WParam, SegmentAnswer);
    }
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
    return grid.HexGrid->CellRect(col, row).center();
}

// The fill of a cell, read left of where its text starts.
inline QColor FillOf(THexGrid_Frame& grid, int col, int row) {
    const QImage image = grid.HexGrid->viewport()->grab().toImage();
    const QRect rect = grid.HexGrid->CellRect(col, row);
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
