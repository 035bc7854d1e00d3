#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>

namespace vorendel::codepage {

// Every file of the system is text in code page 932 (Shift_JIS as Windows
// writes it), so diaries made on Japanese Windows open unchanged.

// Success when the system can convert CP932 (glibc's iconv module). A
// program checks it once at start: without it, decode and encode end the
// program rather than put wrong bytes into a diary.
Status Available();

// Bytes that are not valid CP932 become U+FFFD; decoding never fails.
QString decode(const QByteArray &bytes);

// Characters that CP932 cannot hold are written as HTML numeric character
// references ("&#128512;"), so a page still shows them and nothing is lost.
QByteArray encode(const QString &text);

// True when every character of the text has a CP932 form.
bool canEncode(const QString &text);

}  // namespace vorendel::codepage
