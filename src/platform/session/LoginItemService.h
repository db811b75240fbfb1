#pragma once

#include <QString>

namespace tavelo::platform {

// The desktop's record of programs started at login, for this program only.
class LoginItemService {
public:
    virtual ~LoginItemService() = default;
    // Whether the program is registered and the registration is in effect.
    virtual bool isEnabled() const = 0;
    // On failure, error receives a full description of what went wrong.
    virtual bool registerItem(QString* error) = 0;
    virtual bool unregisterItem(QString* error) = 0;
};

}  // namespace tavelo::platform
