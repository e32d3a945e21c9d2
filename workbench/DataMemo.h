// TDataMemo: a multi-line text field in a fixed-pitch font that wraps its lines
// at the window's width and stays fast on megabytes of text, also on a single
// line of a million characters.
//
// A text edit that lays out its paragraphs with a full text layout needs
// seconds for every change of such a line. This field wraps by character cells
// instead (TMemoText) and paints only the rows on screen. It offers what a
// memo for hex text needs: typing, deleting, selection with keys and mouse,
// clipboard, undo and redo, a context menu and a read-only mode.
#pragma once

#include "MemoText.h"

#include <QAbstractScrollArea>

#include <deque>

class TDataMemo : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TDataMemo(QWidget* parent = nullptr);

    const QString& Text() const { return Buffer.Text(); }
    // Replaces the whole text; the change can be undone.
    void SetText(const QString& text);
    void Clear() { SetText(QString()); }
    // Replaces the selection, or inserts at the cursor.
    void InsertText(const QString& text);

    void SetReadOnly(bool on) { ReadOnly = on; }
    bool IsReadOnly() const { return ReadOnly; }

    qsizetype CursorPosition() const { return Cursor; }
    void SetCursorPosition(qsizetype pos, bool keepAnchor = false);
    void SelectAll();
    bool HasSelection() const { return Anchor != Cursor; }
    QString SelectedText() const;

    void Undo();
    void Redo();
    bool CanUndo() const { return !UndoStack.empty(); }
    void Copy() const;
    void Cut();
    void Paste();

    // The first row shown and the number of rows of the text (for tests and benchmarks).
    int64_t TopRow() const;
    int64_t RowCount() const { return Buffer.RowCount(); }
    qsizetype Columns() const { return Buffer.Columns(); }

signals:
    void TextChanged();
    void DoubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct TEdit {
        qsizetype Pos;
        QString Removed;
        QString Inserted;
    };

    void ReplaceRange(qsizetype pos, qsizetype count, const QString& text, bool record);
    void Record(TEdit edit);
    void ApplyEdit(const TEdit& edit, bool forward);
    void DeleteSelection();
    bool HandleMoveKey(QKeyEvent* event);
    bool HandleEditKey(QKeyEvent* event);
    void MoveVertically(int64_t rows, bool keepAnchor);
    qsizetype PosAtPoint(const QPoint& point) const;
    void SelectWordAt(qsizetype pos);
    void UpdateMetrics();
    void UpdateScrollBar();
    void EnsureCursorVisible();
    void PaintRow(QPainter& painter, int64_t row, int y) const;
    qsizetype SelectionStart() const { return std::min(Anchor, Cursor); }
    qsizetype SelectionEnd() const { return std::max(Anchor, Cursor); }
    int VisibleRows() const;
    qsizetype FittingColumns() const;
    qreal CellX(qsizetype col) const;

    TMemoText Buffer;
    qsizetype Cursor = 0;
    qsizetype Anchor = 0;
    qsizetype GoalCol = -1; // column kept while moving up and down
    bool ReadOnly = false;
    bool MergeTyping = false; // the next typed character joins the last undo step
    qreal CharWidth = 8;      // exact advance of one cell, so that runs and cells agree
    int LineHeight = 16;
    int Ascent = 12;
    std::deque<TEdit> UndoStack;
    std::deque<TEdit> RedoStack;
    qsizetype UndoChars = 0;
};
