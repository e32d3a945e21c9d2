// HexGridMsg: the hex grid frame's own requests, kept inside hexgrid/.
//
// The frame's typed calls (HighlightElement, ClearHighlight) reach it as one
// event type carrying a wParam and an lParam laid out as the window message it
// stands for: the low 16 bits of wParam hold a sub-code, the high 16 bits an
// argument. Messages are delivered synchronously and only to a receiver that
// still exists. What the frame tells its owner goes out as Qt signals.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>

#include <cstdint>

constexpr int HexGridMsg = 0xA400;

// hgPosition: the byte index in lParam, the cursor moving with 1 in wParam's high word.
// hgHighlight: Flags in wParam's high word, the two lengths in lParam.
// hgLayout: a switched row width, BytesPerRow (reported as LayoutChanged).
// hgSegments: the segment setting, 1 (on) or other (off) in lParam.
constexpr uint32_t hgPosition = 0xA1;
constexpr uint32_t hgHighlight = 0xA2;
constexpr uint32_t hgLayout = 0xA3;
constexpr uint32_t hgSegments = 0xA4;

// Flags of hgHighlight: the first segment's length and the content colour choice.
constexpr uint32_t hgFirstSegmentMask = 0x0FFF;
constexpr uint32_t hgOliveContent = 0x2000;
constexpr uint32_t hgWhiteContent = 0x4000;
constexpr uint32_t hgGrayContent = 0x8000;

class THexGridEvent : public QEvent {
public:
    THexGridEvent(uint32_t wParam, int64_t lParam)
        : QEvent(static_cast<QEvent::Type>(HexGridMsg)), WParam(wParam), LParam(lParam) {}

    uint32_t SubCode() const { return WParam & 0xFFFF; }
    uint32_t HighWord() const { return WParam >> 16; }

    const uint32_t WParam;
    const int64_t LParam;
};

// Sends the message and returns after the receiver has handled it; nothing
// happens when the receiver is gone.
inline void SendHexGridMsg(const QPointer<QObject>& receiver, uint32_t wParam, int64_t lParam) {
    if (receiver.isNull()) return;
    THexGridEvent event(wParam, lParam);
    QCoreApplication::sendEvent(receiver.data(), &event);
}

// wParam and lParam of the two requests with which an owner colours a range.
inline uint32_t HexGridPositionWParam(bool moveCursor) {
    return (static_cast<uint32_t>(moveCursor ? 1 : 0) << 16) | hgPosition;
}

inline uint32_t HexGridHighlightWParam(uint16_t flags) {
    return (static_cast<uint32_t>(flags) << 16) | hgHighlight;
}

// The lParam of hgHighlight: SecondLen in the high 32 bits, TotalLen in the low
// 32 bits, so that an element of 65,536 octets or more is coloured whole.
inline int64_t HexGridHighlightLParam(uint32_t secondLen, uint32_t totalLen) {
    return static_cast<int64_t>((static_cast<uint64_t>(secondLen) << 32) | totalLen);
}

inline uint32_t HexGridHighlightSecondLen(int64_t lParam) {
    return static_cast<uint32_t>(static_cast<uint64_t>(lParam) >> 32);
}

inline uint32_t HexGridHighlightTotalLen(int64_t lParam) {
    return static_cast<uint32_t>(static_cast<uint64_t>(lParam));
}
