// A TLS peer on 127.0.0.1 whose certificate nobody vouches for: a fresh
// self-signed one, made for 127.0.0.1 so that only the trust is missing. It
// speaks TLS at once, or first the plain opening of POP3 or SMTP up to the
// client's STLS or STARTTLS. It records every plain line the client sent and
// whether a handshake ever completed.
#pragma once

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include "activities/tests/loopback_servers.h"

namespace activities_testing {

class UntrustedTlsServer {
 public:
  enum class Opening { Tls, Pop3Stls, SmtpStartTls };

  explicit UntrustedTlsServer(Opening opening) : opening_(opening) {
    key_ = EVP_EC_gen("P-256");
    cert_ = X509_new();
    X509_set_version(cert_, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert_), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert_), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert_), 3600);
    X509_set_pubkey(cert_, key_);
    X509_NAME* name = X509_get_subject_name(cert_);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    X509_set_issuer_name(cert_, name);
    X509V3_CTX v3;
    X509V3_set_ctx_nodb(&v3);
    X509V3_set_ctx(&v3, cert_, cert_, nullptr, nullptr, 0);
    if (X509_EXTENSION* alt = X509V3_EXT_conf_nid(nullptr, &v3, NID_subject_alt_name, "IP:127.0.0.1")) {
      X509_add_ext(cert_, alt, -1);
      X509_EXTENSION_free(alt);
    }
    X509_sign(cert_, key_, EVP_sha256());
    ctx_ = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(ctx_, cert_);
    SSL_CTX_use_PrivateKey(ctx_, key_);
    thread_ = std::thread([this] { Serve(); });
  }
  ~UntrustedTlsServer() {
    stop_ = true;
    thread_.join();
    SSL_CTX_free(ctx_);
    X509_free(cert_);
    EVP_PKEY_free(key_);
  }
  int Port() const { return listener_.Port(); }
  std::string Url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(Port()) + path; }
  std::vector<std::string> PlainLines() {
    std::lock_guard lock(m_);
    return lines_;
  }
  int Handshakes() const { return handshakes_; }
  bool AnyCompleted() const { return completed_; }

 private:
  void Serve() {
    while (!stop_) {
      const int c = listener_.Accept(20);
      if (c < 0) continue;
      if (PlainOpening(c)) {
        ++handshakes_;
        SSL* ssl = SSL_new(ctx_);
        SSL_set_fd(ssl, c);
        // The client hangs up on the certificate; a bounded wait either way.
        timeval tv{5, 0};
        setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        if (SSL_accept(ssl) == 1) completed_ = true;
        SSL_free(ssl);
      }
      close(c);
    }
  }
  // The plain part of the session; true when TLS is to start.
  bool PlainOpening(int c) {
    if (opening_ == Opening::Tls) return true;
    const bool pop = opening_ == Opening::Pop3Stls;
    SendAll(c, pop ? "+OK ready\r\n" : "220 localhost\r\n");
    std::string buffer, line;
    while (!stop_ && ReadUntil(c, buffer, "\r\n", line)) {
      line.resize(line.size() - 2);
      {
        std::lock_guard lock(m_);
        lines_.push_back(line);
      }
      if (pop && line == "CAPA") {
        SendAll(c, "+OK\r\nSTLS\r\nUSER\r\nUIDL\r\n.\r\n");
      } else if (pop && line == "STLS") {
        SendAll(c, "+OK begin TLS\r\n");
        return true;
      } else if (!pop && line.rfind("EHLO", 0) == 0) {
        SendAll(c, "250-localhost\r\n250-STARTTLS\r\n250 AUTH PLAIN\r\n");
      } else if (!pop && line == "STARTTLS") {
        SendAll(c, "220 go ahead\r\n");
        return true;
      } else {
        SendAll(c, pop ? "-ERR say STLS first\r\n" : "530 say STARTTLS first\r\n");
      }
    }
    return false;
  }

  Opening opening_;
  EVP_PKEY* key_ = nullptr;
  X509* cert_ = nullptr;
  SSL_CTX* ctx_ = nullptr;
  Listener listener_;
  std::atomic<bool> stop_{false};
  std::atomic<int> handshakes_{0};
  std::atomic<bool> completed_{false};
  std::mutex m_;
  std::vector<std::string> lines_;
  std::thread thread_;
};

}  // namespace activities_testing
