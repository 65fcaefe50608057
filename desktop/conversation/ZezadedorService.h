// The outside chatbot service's side of an exchange, without the window
// that fetches it: the request address and its check, the answer read, and
// the draw that decides whether a turn goes to the service. One GET of
// "/getreply" on the service's base address with the API key, the text, the
// conversation state the service handed back last, and the fixed callback
// name; the answer's "output" is the reply, its "cs" the new state.
#pragma once

#include <QString>

// The service's conversation state from the last answer that held a reply;
// empty after every start.
inline QString ZezadedorState;

// The request address for `text`: base address + "/getreply" + the query
// values key, input, cs and callback, each percent-encoded as a query
// component (non-ASCII text as UTF-8).
QString ZezadedorRequestUrl(const QString& text);
// ZezadedorRequestUrl, refused with TransferFailed when the service address
// is not https (the key would travel in clear), unless it is on this
// machine.
QString CheckedZezadedorRequestUrl(const QString& text);
// The reply in an answer: the string value after the first quoted "output"
// (any case), from the quote after its next ':"' up to the first unescaped
// double quote, its string escapes decoded. "Error" when there is no reply
// (no "output", an empty or unreadable value). A readable "cs" value
// becomes ZezadedorState; without one the state stays.
QString ParseZezadedorAnswer(const QString& answer);
// The pipeline's draw: with the switch on, true for a whole number from 0 to
// 99 that is below ZezadedorPercent (reseeded from the clock each time).
bool ZezadedorTakesThisTurn();
