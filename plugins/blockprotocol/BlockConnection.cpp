#include "BlockConnection.h"

BlockConnection::BlockConnection(QObject *parent) : QObject(parent)
{
    // changesRefused carries it, also through queued connections.
    qRegisterMetaType<uint32_t>("uint32_t");
    // Made first, so these run before any receiver a derived class adds.
    connect(this, &BlockConnection::connectionLost, this, [this] { m_lost = true; });
    connect(this, &BlockConnection::connectionOpened, this, [this] { m_lost = false; });
}

BlockConnection::~BlockConnection() = default;

void BlockConnection::reportFlush(bool writeFailed)
{
    if (writeFailed)
        emit flushFailed(tr("The device did not take every change: the latest changes were not saved."));
    else
        emit settingsFlushed();
}
