// The outside chatbot service: a share of the messages is answered by it.
// The request and the answer are ZezadedorService's; this asks the service
// through the main window's transfer.
#pragma once

#include <QString>

#include "conversation/ZezadedorService.h"

// Asks the service (through MainInterface.Inet1, the raw answer kept in
// MainInterface.Text11) and returns its reply, or "Error" when the answer
// holds none. A failed transfer raises TransferFailed, and so does a service
// address that is not https (the key would travel in clear), unless it is
// on this machine.
QString GetZezadedorReply(const QString& text);
// The reply of a turn: the service's reply, or the empty text when it has
// none or cannot be reached (the engine then answers the turn itself).
QString ZezadedorTurnReply(const QString& text);
