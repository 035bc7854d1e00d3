#pragma once

#include <QString>

#include <filesystem>
#include <optional>
#include <utility>

namespace vorendel {

// Why an operation failed, in neutral words: the system's or the peer's
// reason, and the peer's error number where it gives one (libcurl's code
// for a transfer, errno for a file or folder, 0 when there is none). The
// windows' messages turn it into the sentence the person reads.
struct Failure {
    QString reason;
    int code = 0;
    bool operator==(const Failure &) const = default;
};

// A value, or the failure that kept it from being made.
template <typename T = void>
class [[nodiscard]] Result {
public:
    Result(T value) : m_value(std::move(value)) {}        // NOLINT: implicit on purpose
    Result(Failure failure) : m_failure(std::move(failure)) {}  // NOLINT
    // Only for a failed status: its failure, passed on.
    Result(const Result<void> &failed);  // NOLINT
    static Failure failure(QString reason, int code = 0) { return {std::move(reason), code}; }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const T &value() const & { return *m_value; }
    T &&value() && { return std::move(*m_value); }
    const Failure &failure() const { return m_failure; }
    const QString &reason() const { return m_failure.reason; }

private:
    std::optional<T> m_value;
    Failure m_failure;
};

// Success with nothing to give, or the failure.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : m_failure(std::move(failure)) {}  // NOLINT: implicit on purpose
    // The failure of another result; success when that one succeeded.
    template <typename T>
    Result(const Result<T> &other)  // NOLINT
        : m_failure(other.ok() ? std::nullopt : std::optional<Failure>(other.failure()))
    {
    }
    static Result success() { return {}; }
    static Failure failure(QString reason, int code = 0) { return {std::move(reason), code}; }

    bool ok() const { return !m_failure.has_value(); }
    explicit operator bool() const { return ok(); }
    Failure failure() const { return m_failure.value_or(Failure{}); }
    QString reason() const { return m_failure ? m_failure->reason : QString(); }

private:
    std::optional<Failure> m_failure;
};

using Status = Result<void>;

template <typename T>
Result<T>::Result(const Result<void> &failed) : m_failure(failed.failure())
{
}

// "path: reason", the way every failure of a file or folder names it.
inline QString PathReason(const std::filesystem::path &path, const QString &reason)
{
    return QString::fromStdString(path.string()) + QStringLiteral(": ") + reason;
}

}  // namespace vorendel
