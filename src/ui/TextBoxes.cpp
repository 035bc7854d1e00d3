#include "TextBoxes.h"

#include <QPlainTextEdit>

namespace vorendel::ui {

QString plainTextWithCrLf(const QPlainTextEdit *box)
{
    QString text = box->toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

void setPlainTextFromCrLf(QPlainTextEdit *box, const QString &text)
{
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    box->setPlainText(plain);
}

}  // namespace vorendel::ui
