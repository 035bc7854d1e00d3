#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace vorendel::text {

// Every file of the system is text in code page 932 (Shift_JIS as Windows
// writes it), so diaries made on Japanese Windows open unchanged.

// Success when the system can convert CP932 (glibc's iconv module), else
// Problem::CodePageUnavailable with iconv_open's errno. A
// program checks it once at start: without it, decode and encode end the
// program rather than put wrong bytes into a diary.
Status available();

// Makes the tables decode() and encode() use for everything beyond ASCII
// (every code of the code page asked of iconv), which the first read or
// write of a Japanese file would otherwise wait for. Safe from any
// thread; a call made while another makes them waits for that one.
void prepareTables();

// Decoding never fails and loses no byte. Each byte that starts no
// character (a lead byte whose next byte does not complete a code, or a
// lead byte at the very end) becomes the lone surrogate U+DC00 + byte, so
// encode() writes that very byte again: a file read and written back keeps
// every byte that was not edited. Only the codes that the code page holds
// twice (the NEC and IBM copies of some kanji and signs, e.g. 87 90 and
// 81 E0 for "≒") come back in the one form Windows writes for them, or,
// right after a kept lead byte that this form would join into a code
// (EA then EE F9 for "￢", where EA 81 is a kanji), in another of their
// forms: decode(encode(decode(bytes))) is always decode(bytes).
//
// No byte of a line end (LF, or the CR before it) is ever part of a
// two-byte code, so bytes cut right after an LF or before a CR LF decode
// to the decoded text cut at the same place: a file can be decoded piece
// by piece along its lines.
QString decode(QByteArrayView bytes);

// As decode(), into `out`, which has room for bytes.size() units (no byte
// decodes to more than one); returns how many units were written.
qsizetype decodeInto(QByteArrayView bytes, char16_t *out);

// Characters that CP932 cannot hold are written as HTML numeric character
// references ("&#128512;"), so a page still shows them and nothing is lost.
// A lone surrogate U+DC80..U+DCFF is no character but a byte kept by
// decode(), and goes back to that byte.
QByteArray encode(const QString &text);

// True when every character of the text has a CP932 form. A byte kept by
// decode() is no character, so text holding one is not encodable text
// (a set name with it could not name its folder, for instance).
bool canEncode(const QString &text);

}  // namespace vorendel::text
