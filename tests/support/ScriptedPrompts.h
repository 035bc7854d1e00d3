#pragma once

#include "ui/Prompts.h"

#include <QList>
#include <QString>

#include <deque>
#include <stdexcept>

namespace vorendel::tests {

// Answers the windows' message and input boxes from a script and records
// every box that was asked, so a test can check texts and buttons.
class ScriptedPrompts final : public ui::Prompts {
public:
    struct AskedInput {
        QString title;
        QString prompt;
        QString proposed;
    };

    void answerMessage(QMessageBox::StandardButton button) { m_messageAnswers.push_back(button); }
    void answerInput(const QString &text) { m_inputAnswers.push_back(text); }

    QMessageBox::StandardButton message(QWidget *, const ui::Message &content) override
    {
        messages.append(content);
        if (m_messageAnswers.empty())
            return content.defaultButton != QMessageBox::NoButton ? content.defaultButton : QMessageBox::Ok;
        const QMessageBox::StandardButton answer = m_messageAnswers.front();
        m_messageAnswers.pop_front();
        return answer;
    }

    QString inputText(QWidget *, const QString &title, const QString &prompt, const QString &proposed) override
    {
        inputs.append({title, prompt, proposed});
        if (m_inputAnswers.empty())
            throw std::logic_error("an input box was asked that the test did not expect");
        const QString answer = m_inputAnswers.front();
        m_inputAnswers.pop_front();
        return answer;
    }

    QList<ui::Message> messages;
    QList<AskedInput> inputs;

private:
    std::deque<QMessageBox::StandardButton> m_messageAnswers;
    std::deque<QString> m_inputAnswers;
};

}  // namespace vorendel::tests
