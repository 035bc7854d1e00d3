#pragma once

#include <QString>

class QPlainTextEdit;

namespace vorendel::ui {

// Multi-line boxes hold line breaks as LF; the system's texts hold CR LF.
QString plainTextWithCrLf(const QPlainTextEdit *box);
void setPlainTextFromCrLf(QPlainTextEdit *box, const QString &text);

}  // namespace vorendel::ui
