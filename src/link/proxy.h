// The SOCKS5 proxy client on the game socket: connect to the proxy, the handshake driven by the data-arrival
// event, and the login once the tunnel to the game server is up.
#pragma once
#include "platform/core/vb.h"

namespace qm {

struct Client;

// Texts of the three refusals.
inline constexpr const char* ProxyMethodRefused = "请求代理失败！";
inline constexpr const char* ProxyAuthRefused = "代理服务器用户验证失败！";
inline constexpr const char* ProxyConnectRefused = "通过代理连接主站失败！";
inline constexpr const char* ProxyTunnelUp = "连接代理服务器成功！";

// Both indexes of the handshake buffer to 0.
void ResetProxyBuffer(Client& c);
// Connects Winsock1 to the proxy and sends the greeting once connected; the connection check watches the
// proxy link, and each request's answer is due within the answer limit. A connect that does not come up within
// the socket's limit leaves the client in the idle hall state once the running event is over (unless a
// reconnection is running, whose window tries again). A new connection starts with both rings
// empty; a reconnection keeps them, so the commands queued while the link was down still go out.
void ProxyConnect(Client& c, bool keepRings = false);
// Sends the request of the current step (1 greeting, 3 user/password, 5 CONNECT) and advances ProxyStep.
void ProxySend(Client& c);
// Judges the replies waiting in ProxyBuffer; called after each chunk while the tunnel is not up. A reply is
// taken only when all of its bytes are there; bytes after the CONNECT reply belong to the game stream.
void ProxyReceive(Client& c);

} // namespace qm
