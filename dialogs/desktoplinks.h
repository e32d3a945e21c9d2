// desktoplinks: opens a web or "mailto:" address with the desktop's default
// program. Windows call OpenDesktopUrl; tests install a TRecordedLinks.
#pragma once

#include <QList>
#include <QUrl>

class TLinkSeam {
public:
    virtual ~TLinkSeam() = default;
    virtual void OpenUrl(const QUrl& url) = 0;
};

// Replaces the seam; nullptr restores QDesktopServices.
void SetLinkSeam(TLinkSeam* seam);
TLinkSeam* CurrentLinkSeam();

void OpenDesktopUrl(const QUrl& url);

// Records every address instead of opening it, for as long as it lives.
class TRecordedLinks : public TLinkSeam {
public:
    TRecordedLinks();
    ~TRecordedLinks() override;
    TRecordedLinks(const TRecordedLinks&) = delete;
    TRecordedLinks& operator=(const TRecordedLinks&) = delete;

    void OpenUrl(const QUrl& url) override { Urls.append(url); }

    QList<QUrl> Urls;

private:
    TLinkSeam* Previous;
};
