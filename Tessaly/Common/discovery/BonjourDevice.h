#pragma once

#include <QMetaType>
#include <QString>

#include <string>

// One DNS-SD service instance: its name, service type and domain, as the
// engine reports them (UTF-8 byte strings). A value type that travels by copy,
// also through queued signals.
class BonjourDevice
{
public:
    BonjourDevice() = default;
    BonjourDevice(const std::string &name, const std::string &type, const std::string &domain)
        : m_name(name), m_type(type), m_domain(domain)
    {}
    BonjourDevice(const BonjourDevice &) = default;
    BonjourDevice &operator=(const BonjourDevice &) = default;

    const std::string &name() const { return m_name; }
    const std::string &type() const { return m_type; }
    const std::string &domain() const { return m_domain; }

    // The instance name decoded from UTF-8; families show it as the device's name.
    QString serviceName() const { return QString::fromStdString(m_name); }

    bool operator==(const BonjourDevice &other) const
    {
        return m_name == other.m_name && m_type == other.m_type && m_domain == other.m_domain;
    }
    bool operator!=(const BonjourDevice &other) const { return !(*this == other); }

    // Registers the type with Qt's meta-type system under the name "BonjourDevice",
    // so it can cross threads in queued signals. Safe to call more than once.
    static void registerMetaType();

private:
    std::string m_name;
    std::string m_type;
    std::string m_domain;
};

Q_DECLARE_METATYPE(BonjourDevice)
