#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QHash>
#include <QString>
#include <QVariant>

namespace tavelo::platform {

class SettingsStore;

// A document's fields by name. A text field holds a QString; every other kind of value holds
// something that is not a QString, so readers asking for text treat it as absent.
using DocumentFields = QHash<QString, QVariant>;

// Reads single documents, by collection and document id, from the cloud document store that
// publishes the program's release information.
class DocumentStoreClient {
public:
    // Receives the document's fields (empty when it has none), or no fields when the document
    // could not be read; then the error's description, or no error when the store answered that
    // the document does not exist.
    using Completion =
        std::function<void(std::optional<DocumentFields> fields, std::optional<QString> error)>;

    virtual ~DocumentStoreClient() = default;

    // Starts one read; the completion runs later on the calling thread's event loop, exactly
    // once, unless the client is destroyed first.
    virtual void readDocument(const QString& collection, const QString& documentId,
                              Completion completion) = 0;

    // The store whose address is the settings key "updateEndpoint", or the built-in one.
    // The settings must outlive the client.
    static std::unique_ptr<DocumentStoreClient> create(const SettingsStore& settings);
};

}  // namespace tavelo::platform
