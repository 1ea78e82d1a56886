#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

// Replaces path with data through a temporary file in the same folder: flushed to disk, then
// renamed over the old file, so a crash or a full disk never leaves a half-written file.
// The new file gets the given permissions. Returns false (old file untouched, no temporary
// file left) on any failure, with the system's error number in *error when asked.
bool writeFileAtomically(const QString& path, const QByteArray& data,
                         QFileDevice::Permissions permissions = QFileDevice::ReadOwner |
                                                                QFileDevice::WriteOwner,
                         int* error = nullptr);
