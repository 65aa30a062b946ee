// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "StagedFiles.h"

#include <QFile>
#include <QSaveFile>
#include <cstdio>

StagedFiles::StagedFiles(QString suffix)
    : m_suffix(std::move(suffix))
{ }

StagedFiles::~StagedFiles()
{
    discard();
}

bool StagedFiles::stage(const QString& path, const QString& text)
{
    if (m_failed)
        return false;
    QSaveFile file(path + m_suffix);
    const QByteArray bytes = text.toUtf8();
    // Unbuffered: a buffered write that fails only as the file closes is not seen by commit(),
    // which would then put an empty file in place on a full disk.
    m_failed = !file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
        || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner)
        || file.write(bytes) != bytes.size() || !file.commit();
    if (m_failed) {
        discard();
        return false;
    }
    m_paths.append(path);
    return true;
}

bool StagedFiles::commit()
{
    // Stops at the first file that cannot be put in place.
    if (m_failed || m_paths.isEmpty())
        return false;
    while (!m_paths.isEmpty()) {
        const QString path = m_paths.first();
        // rename() replaces whatever stands at the place, a link or a FIFO included, without
        // opening it.
        if (::rename(
                QFile::encodeName(path + m_suffix).constData(), QFile::encodeName(path).constData())
            != 0) {
            discard();
            return false;
        }
        m_paths.removeFirst();
    }
    return true;
}

void StagedFiles::discard()
{
    for (const QString& path : std::as_const(m_paths))
        QFile::remove(path + m_suffix);
    m_paths.clear();
}
