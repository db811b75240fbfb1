#pragma once

#include <functional>
#include <optional>

#include <QDBusContext>
#include <QObject>
#include <QString>

#include "platform/ApplicationId.h"

namespace tavelo::platform {

// The running program's presence on the session bus: one instance owns the well-known name,
// and later starts of the program hand their request to it instead of starting again.
class InstanceBus : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", TAVELO_APPLICATION_ID)
public:
    static constexpr const char* serviceName = applicationId;
    static constexpr const char* objectPath = "/dev/tavelo/Tavelo";

    enum class Claim { claimed, alreadyRunning, noBus };

    explicit InstanceBus(QObject* parent = nullptr);
    ~InstanceBus() override;

    // Registers the object and claims the name.
    Claim claim();

    // Handlers of the running instance; each returns an empty text or the reason it refused.
    // Opening a file takes a while (it loads on a worker thread), so `edit` answers through
    // `reply`, once, whenever it is done.
    using Reply = std::function<void(const QString& refusal)>;
    std::function<void()> showHome;
    std::function<QString(const QString& mode)> capture;
    std::function<void(const QString& path, Reply reply)> edit;

    // The client side: calls a method of the running instance. Absent when no instance runs
    // (or there is no session bus); otherwise the empty text or the instance's refusal.
    static std::optional<QString> callRunningInstance(const QString& method,
                                                      const QString& argument = QString());

public slots:
    Q_SCRIPTABLE void ShowHome();
    Q_SCRIPTABLE QString Capture(const QString& mode);
    Q_SCRIPTABLE QString Edit(const QString& path);

private:
    bool registered_ = false;
};

}  // namespace tavelo::platform
