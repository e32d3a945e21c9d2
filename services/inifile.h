// inifile: an INI text held in memory, read and written through SimpleIni.
// Section and key names match in any letter case. Everything the program does
// not set (other sections, keys, comments, also comments after the last key)
// is written back as it was read.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class TIniText {
public:
    TIniText();
    ~TIniText();
    TIniText(const TIniText&) = delete;
    TIniText& operator=(const TIniText&) = delete;

    // Replaces the content with the parsed text; false, with an empty text,
    // when it is not text: NUL bytes, other control characters, or broken
    // UTF-16. UTF-16 with a byte order mark is read, 8-bit text as it is.
    bool Load(const QByteArray& data);
    // Loads a file. A missing file gives an empty text and true; a file that
    // exists but cannot be read gives false and an empty text: also anything
    // but a regular file, a file larger than 1 MiB, and a file that is not
    // text. problem, when given, then says why.
    bool LoadFile(const QString& path, QString* problem = nullptr);
    // Writes the whole text to path in one step: a failed write, also one
    // that fails only when the last octets are flushed (a full disk), leaves
    // the old file. When the folder refuses the new file, an existing file is
    // written in place instead, and put back as it was when that write fails.
    // problem, when given, says why it failed.
    bool SaveFile(const QString& path, QString* problem = nullptr) const;
    // The text in the encoding it was loaded in (UTF-16 with its mark).
    QByteArray Save() const;

    bool HasSection(const QString& section) const;
    // The key names of a section in the order of the file; empty when there is no such section.
    // A name whose octets are not UTF-8 is left out: Value could not find it by its text.
    QStringList Keys(const QString& section) const;
    // nullopt when the key is missing; an empty text when it has no value.
    // A value that is not UTF-8 is read one character per octet (a code page).
    std::optional<QString> Value(const QString& section, const QString& key) const;
    // Sets a key, adding the section and key when missing. Line breaks and
    // other control characters in the value become blanks, so that a value can
    // never add lines to the file nor make it a file that is no text, and
    // blanks at either end are dropped, which an INI line cannot keep: Value
    // then gives the same text before and after a save and a load.
    // A value set to what Value gives keeps its octets; in an 8-bit file that
    // is not UTF-8 a new value takes one octet per character where it can.
    void SetValue(const QString& section, const QString& key, const QString& value);
    // Removes a key; the section stays, also when it becomes empty.
    void RemoveKey(const QString& section, const QString& key);

private:
    struct TImpl;
    std::unique_ptr<TImpl> Impl;
};
