#pragma once

#include "core/type_codes.h"

#include <memory>
#include <string>

namespace orvo {

/// Where a connection leads, and as whom.
struct Login {
    std::string host;
    Word port = 0;
    std::string user;
    std::string password;
    std::string database;
};

/// How a fetch or a column read went.
enum class ReadResult { Read, Nothing, Failed };

/// What carries out the requests of a connection. A `bool` result is true for success.
class BackEnd {
public:
    BackEnd() = default;
    BackEnd(const BackEnd&) = delete;
    BackEnd& operator=(const BackEnd&) = delete;
    virtual ~BackEnd() = default;

    virtual bool init() = 0;
    virtual bool connect(const Login& login) = 0;
    /// Takes leave of the peer, where there is more to that than being destroyed.
    virtual void close() {}

    virtual bool runStatement(std::string_view statement) = 0;
    virtual bool storeResult() = 0;
    virtual void freeResult() {}

    virtual ReadResult fetch() = 0;
    /// The fetch that the row limit answers: it leaves the current row, and takes no other.
    virtual bool endRun() { return true; }
    virtual ReadResult getColumn(TypeCode type, std::int16_t column, std::string& text) = 0;
};

/// Has no database behind it. It either accepts every request or refuses them all.
class NullBackEnd final : public BackEnd {
public:
    enum class Answer { Accept, Refuse };

    explicit NullBackEnd(Answer answer) : accepts_(answer == Answer::Accept) {}

    bool init() override { return accepts_; }
    bool connect(const Login&) override { return accepts_; }
    bool runStatement(std::string_view) override { return accepts_; }
    bool storeResult() override { return accepts_; }
    ReadResult fetch() override { return ReadResult::Nothing; }
    ReadResult getColumn(TypeCode, std::int16_t, std::string&) override {
        return ReadResult::Nothing;
    }

private:
    bool accepts_;
};

/// The back end that talks to a MySQL server itself. Each variant of the library is linked with one
/// of the two definitions in variants/.
std::unique_ptr<BackEnd> makeDirectBackEnd();

} // namespace orvo
