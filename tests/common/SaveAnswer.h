// The save dialog of the result window's row menu answered by a test, and the file helpers
// that check what was saved.
#pragma once

#include "ResultRowMenu.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

// Puts the answers in for the save dialog while it lives, one for each time it is asked;
// after the last the dialog is cancelled.
struct TSaveAnswer {
    TSaveFileNameAsker Saved = AskSaveFileName;
    QStringList Captions;
    QStringList Suggested;
    explicit TSaveAnswer(const QString& answer) : TSaveAnswer(QStringList{answer}) {}
    explicit TSaveAnswer(QStringList answers) {
        AskSaveFileName = [this, answers](QWidget*, const QString& caption,
                                          const QString& suggested) {
            Captions << caption;
            Suggested << suggested;
            return Captions.size() <= answers.size() ? answers[Captions.size() - 1] : QString();
        };
    }
    ~TSaveAnswer() { AskSaveFileName = Saved; }
};

inline QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool WriteBytes(const QString& path, const QByteArray& data) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}
