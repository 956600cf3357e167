#pragma once

#include <QString>

#include <optional>
#include <utility>

// The value of an operation that can fail in an expected way (a missing file,
// a busy port, a bad frame), or the readable message saying why it failed.
template<typename T>
class Result {
public:
    static Result success(T value) { return Result(std::move(value)); }
    static Result failure(QString message)
    {
        Result r;
        r.m_error = std::move(message);
        return r;
    }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const QString& error() const { return m_error; }

    T& value() { return *m_value; }
    const T& value() const { return *m_value; }
    T& operator*() { return *m_value; }
    const T& operator*() const { return *m_value; }
    T* operator->() { return &*m_value; }
    const T* operator->() const { return &*m_value; }

private:
    Result() = default;
    explicit Result(T value) : m_value(std::move(value)) {}

    std::optional<T> m_value;
    QString m_error;
};

// An operation without a value that can fail in an expected way.
class Status {
public:
    static Status success() { return Status(); }
    static Status failure(QString message)
    {
        Status s;
        s.m_failed = true;
        s.m_error = std::move(message);
        return s;
    }

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const QString& error() const { return m_error; }

private:
    bool m_failed = false;
    QString m_error;
};
