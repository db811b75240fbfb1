#pragma once

#include <functional>
#include <optional>

#include <QString>
#include <QUrl>

class QMessageBox;

namespace tavelo::update {

// The modal notice that a newer version is out, offering to open its download address.
class UpdateAlert {
public:
    // Runs the prepared alert modally and returns once it is answered or closed.
    using Presenter = std::function<void(QMessageBox& alert)>;
    // Hands an address to the user's default handler (normally the web browser).
    using UrlOpener = std::function<void(const QUrl& address)>;

    // Shows the alert as a modal dialog and opens addresses with the desktop's handler.
    UpdateAlert();
    UpdateAlert(Presenter presenter, UrlOpener opener);

    // Shows the alert; when the user chooses "Update", opens the address if it is openable.
    // Call on the main thread.
    void showUpdateAlert(const QString& address) const;

    // The address as a URL when it may be opened: an http or https address with a host.
    // The address comes from a remote document, so no local file or other handler is reached
    // through it.
    static std::optional<QUrl> openableAddress(const QString& address);

private:
    Presenter presenter_;
    UrlOpener opener_;
};

}  // namespace tavelo::update
