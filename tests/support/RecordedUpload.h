#pragma once

#include "upload/UploadSequence.h"

#include <QString>

#include <vector>

namespace vorendel::testing {

// Records what an upload does to the status window and the main window, in
// order ("show", "text", "busy", "idle", "beep"), and keeps the status text
// as the window holds it, with the state lines the main window's handler appends.
class RecordedUpload : public upload::StatusText, public upload::TransferWindow {
public:
    void show() override { steps.push_back(QStringLiteral("show")); }
    void replace(const QString &line) override
    {
        steps.push_back(QStringLiteral("text"));
        text = line;
    }
    void append(const QString &line) override
    {
        steps.push_back(QStringLiteral("text"));
        text += line;
    }
    void beginTransfer() override { steps.push_back(QStringLiteral("busy")); }
    void endTransfer() override { steps.push_back(QStringLiteral("idle")); }
    void beep() override { steps.push_back(QStringLiteral("beep")); }

    std::vector<QString> steps;
    QString text;
};

}  // namespace vorendel::testing
