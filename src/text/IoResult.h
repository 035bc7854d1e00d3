#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace vorendel {

// The outcome of a file operation: success, or the system's reason for the failure.
class [[nodiscard]] IoStatus {
public:
    static IoStatus success() { return IoStatus(); }
    static IoStatus failure(QString reason) { return IoStatus(std::move(reason)); }

    bool ok() const { return !m_reason.has_value(); }
    explicit operator bool() const { return ok(); }
    QString reason() const { return m_reason.value_or(QString()); }

private:
    IoStatus() = default;
    explicit IoStatus(QString reason) : m_reason(std::move(reason)) {}
    std::optional<QString> m_reason;
};

// A value read from a file, or the reason it could not be read.
template <typename T>
class [[nodiscard]] IoResult {
public:
    IoResult(T value) : m_value(std::move(value)) {}  // NOLINT: implicit on purpose
    IoResult(IoStatus failure) : m_reason(failure.reason()) {}  // NOLINT

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const T &value() const & { return *m_value; }
    T &&value() && { return std::move(*m_value); }
    QString reason() const { return m_reason; }
    IoStatus status() const { return ok() ? IoStatus::success() : IoStatus::failure(m_reason); }

private:
    std::optional<T> m_value;
    QString m_reason;
};

}  // namespace vorendel
