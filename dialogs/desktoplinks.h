// desktoplinks: opens a web, file or "mailto:" address with the desktop's
// default program. Windows call OpenDesktopUrl; tests install a TRecordedLinks.
#pragma once

#include <QList>
#include <QUrl>

class TLinkSeam {
public:
    virtual ~TLinkSeam() = default;
    // False when no program could be started for the address.
    virtual bool OpenUrl(const QUrl& url) = 0;
};

// Replaces the seam; nullptr restores QDesktopServices.
void SetLinkSeam(TLinkSeam* seam);
TLinkSeam* CurrentLinkSeam();

bool OpenDesktopUrl(const QUrl& url);

// Records every address instead of opening it, for as long as it lives.
class TRecordedLinks : public TLinkSeam {
public:
    TRecordedLinks();
    ~TRecordedLinks() override;
    TRecordedLinks(const TRecordedLinks&) = delete;
    TRecordedLinks& operator=(const TRecordedLinks&) = delete;

    bool OpenUrl(const QUrl& url) override {
        Urls.append(url);
        return Opens;
    }

    QList<QUrl> Urls;
    // The answer given, as if a program was (true) or was not found.
    bool Opens = true;

private:
    TLinkSeam* Previous;
};
