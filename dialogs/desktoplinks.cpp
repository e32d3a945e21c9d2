#include "desktoplinks.h"

#include <QDesktopServices>

namespace {

class TDesktopLinks : public TLinkSeam {
public:
    void OpenUrl(const QUrl& url) override { QDesktopServices::openUrl(url); }
};

TDesktopLinks DesktopSeam;
TLinkSeam* ActiveSeam = &DesktopSeam;

} // namespace

void SetLinkSeam(TLinkSeam* seam) {
    ActiveSeam = seam ? seam : &DesktopSeam;
}

TLinkSeam* CurrentLinkSeam() {
    return ActiveSeam;
}

void OpenDesktopUrl(const QUrl& url) {
    ActiveSeam->OpenUrl(url);
}

TRecordedLinks::TRecordedLinks() : Previous(CurrentLinkSeam()) {
    SetLinkSeam(this);
}

TRecordedLinks::~TRecordedLinks() {
    SetLinkSeam(Previous);
}
