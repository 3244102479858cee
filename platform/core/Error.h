#pragma once
// An error as the platform reports it: a domain, a code and a text for the
// user, which callers print ("error is: " followed by it).

#include <cstdint>
#include <string>
#include <utility>

namespace core {

class Error {
 public:
  Error() = default;
  Error(std::string domain, std::int64_t code, std::string localizedDescription)
      : domain_(std::move(domain)),
        code_(code),
        localizedDescription_(std::move(localizedDescription)) {}

  const std::string& domain() const { return domain_; }
  std::int64_t code() const { return code_; }
  const std::string& localizedDescription() const { return localizedDescription_; }

  // As %@ shows an error: Error Domain=<domain> Code=<code> "<description>".
  std::string description() const;

 private:
  std::string domain_;
  std::int64_t code_ = 0;
  std::string localizedDescription_;
};

}  // namespace core
