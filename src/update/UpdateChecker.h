#pragma once

#include <functional>
#include <optional>

#include <QString>

namespace tavelo::platform {
class DocumentStoreClient;
}

namespace tavelo::update {

// Asks the document store whether a newer release than the running one is out.
class UpdateChecker {
public:
    // Whether a newer version is out, and where to get it; the address comes only with true,
    // and only when the release information names one.
    using Completion = std::function<void(bool updateAvailable, std::optional<QString> address)>;

    // The store must outlive every check started through this checker.
    explicit UpdateChecker(platform::DocumentStoreClient& store);

    // Starts one read of the release information; the completion runs once, later. A failed read
    // is logged and reported as no update.
    void checkForUpdate(const QString& currentVersion, Completion completion);

private:
    platform::DocumentStoreClient& store_;
};

}  // namespace tavelo::update
