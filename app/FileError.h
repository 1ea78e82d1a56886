#pragma once

#include <QString>

enum class FileAccess { Read, Write };

// Why a file could not be read or written, in the user's words whatever the locale: the
// cause in Chinese and the error's name for whoever looks further ("磁盘已满（ENOSPC）").
QString fileErrorText(int error, FileAccess access);
