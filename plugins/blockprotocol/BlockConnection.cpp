#include "BlockConnection.h"

BlockConnection::BlockConnection(QObject *parent) : QObject(parent)
{
    // changesRefused carries it, also through queued connections.
    qRegisterMetaType<uint32_t>("uint32_t");
}

BlockConnection::~BlockConnection() = default;
