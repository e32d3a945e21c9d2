// inifile: an INI text held in memory, read and written through SimpleIni.
// Section and key names match in any letter case. Everything the program does
// not set (other sections, keys, comments, also comments after the last key)
// is written back as it was read.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class TIniText {
public:
    TIniText();
    ~TIniText();
    TIniText(const TIniText&) = delete;
    TIniText& operator=(const TIniText&) = delete;

    // Replaces the content with the parsed text; false when it cannot be parsed.
    bool Load(const QByteArray& data);
    // Loads a file. A missing file gives an empty text and true; a file that
    // exists but cannot be read gives false.
    bool LoadFile(const QString& path);
    // Writes the whole text to path in one step (a failed write leaves the old file).
    bool SaveFile(const QString& path) const;
    QByteArray Save() const;

    bool HasSection(const QString& section) const;
    // nullopt when the key is missing; an empty text when it has no value.
    std::optional<QString> Value(const QString& section, const QString& key) const;
    // Sets a key, adding the section and key when missing. Line breaks in the
    // value become blanks so that a value can never add lines to the file.
    void SetValue(const QString& section, const QString& key, const QString& value);

private:
    struct TImpl;
    std::unique_ptr<TImpl> Impl;
};
