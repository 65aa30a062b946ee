// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QList>
#include <QString>

// Several files replaced together or not at all: each is written in full beside its place
// first, and only once all are written are they renamed into place. Renaming asks for no space,
// so a full disk stops the writing, never the putting in place.
class StagedFiles
{
public:
    // suffix tells two sets staged for the same files apart.
    explicit StagedFiles(QString suffix = QStringLiteral(".new"));
    ~StagedFiles();
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;

    // Writes text, readable by its owner only, beside path; false when it could not be written
    // in full, and then nothing more is staged or put in place.
    bool stage(const QString& path, const QString& text);
    // Puts every staged file in place, in the order staged; false when nothing was staged in
    // full or a file could not be put in place.
    bool commit();
    // Removes what was staged and not put in place.
    void discard();

private:
    QString m_suffix;
    QList<QString> m_paths;
    bool m_failed = false;
};
