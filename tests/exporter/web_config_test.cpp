#include "exporter/basic_auth.h"
#include "exporter/password_hash.h"
#include "exporter/web_config.h"
#include "fleet/scratch_dir.h"
#include "support/command_run.h"

#include <gtest/gtest.h>

namespace nimbrax::exporter {
namespace {

// bcrypt of "secret", cost 10, as htpasswd -B writes it.
constexpr const char* kSecretHash = "$2y$10$P01sLZeQ4T67IErP0C8HheC.pZ1k6pfsuwMl7dB0W/gVZV0NnuViS";

class WebConfigTest : public ::testing::Test {
protected:
    WebConfigTest() {
        const auto made = testing::RunCommand({"openssl", "req", "-x509", "-newkey", "ec",
                                               "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes",
                                               "-days", "2", "-subj", "/CN=localhost", "-keyout",
                                               m_dir / "tls.key", "-out", m_dir / "tls.crt"});
        EXPECT_EQ(made.exitCode, 0) << made.err;
    }

    std::variant<WebConfig, std::string> Read(const std::string& yaml) {
        return ReadWebConfig(m_dir.Write("web.yml", yaml));
    }

    testing::ScratchDir m_dir;
};

TEST_F(WebConfigTest, ReadsTlsFromTheFilesFolderAndBcryptUsers) {
    const auto read =
        Read("tls_server_config:\n  cert_file: tls.crt\n  key_file: " + m_dir / "tls.key" +
             "\nbasic_auth_users:\n  prometheus: " + kSecretHash + "\n");
    ASSERT_TRUE(std::holds_alternative<WebConfig>(read)) << std::get<std::string>(read);
    const WebConfig& config = std::get<WebConfig>(read);
    ASSERT_TRUE(config.tls);
    EXPECT_TRUE(config.tls->certificatePem.starts_with("-----BEGIN CERTIFICATE-----"));
    EXPECT_EQ(config.users.at("prometheus"), kSecretHash);

    const auto empty = Read("");
    ASSERT_TRUE(std::holds_alternative<WebConfig>(empty));
    EXPECT_FALSE(std::get<WebConfig>(empty).tls);
    EXPECT_TRUE(std::get<WebConfig>(empty).users.empty());
}

TEST_F(WebConfigTest, RefusesWhatItCannotHonour) {
    m_dir.Write("other.key", "-----BEGIN PRIVATE KEY-----\nnot a key\n-----END PRIVATE KEY-----\n");
    const struct {
        std::string yaml;
        std::string why;
    } cases[] = {
        {"tls_server_config:\n  cert_file: tls.crt\n  key_file: tls.key\n  client_auth_type: "
         "RequireAndVerifyClientCert\n",
         "tls_server_config.client_auth_type is not supported"},
        {"rate_limit:\n  burst: 20\n", "rate_limit is not supported"},
        {"tls_server_config:\n  cert_file: tls.crt\n", "needs both cert_file and key_file"},
        {"tls_server_config:\n  cert_file: tls.crt\n  key_file: other.key\n", "cannot be used"},
        {"tls_server_config:\n  cert_file: missing.crt\n  key_file: tls.key\n", "missing.crt"},
        {"basic_auth_users:\n  prometheus: secret\n", "is no bcrypt hash"},
        {"basic_auth_users:\n  \"a:b\": " + std::string(kSecretHash) + "\n", "holding a colon"},
        {"basic_auth_users: [a, b]\n", "must map user names"},
        {"tls_server_config: [\n", "web.yml"},
        {"- a\n", "not a YAML map"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yaml);
        const auto read = Read(c.yaml);
        ASSERT_TRUE(std::holds_alternative<std::string>(read));
        EXPECT_NE(std::get<std::string>(read).find(c.why), std::string::npos)
            << std::get<std::string>(read);
    }
    EXPECT_TRUE(std::holds_alternative<std::string>(ReadWebConfig("/dev/zero")));
}

TEST(BasicAuth, LetsInOnlyAKnownUserWithTheRightPassword) {
    EXPECT_TRUE(MatchesHash("secret", kSecretHash));
    EXPECT_FALSE(MatchesHash("Secret", kSecretHash));
    EXPECT_FALSE(MatchesHash(std::string_view("secret\0x", 8), kSecretHash));
    EXPECT_FALSE(MatchesHash("secret", "$1$plainmd5$"));

    BasicAuth auth(std::map<std::string, std::string>{{"prometheus", kSecretHash}});
    EXPECT_TRUE(auth.required());
    EXPECT_TRUE(auth.Allows("prometheus", "secret"));
    EXPECT_TRUE(auth.Allows("prometheus", "secret")); // remembered
    EXPECT_FALSE(auth.Allows("prometheus", "wrong"));
    EXPECT_FALSE(auth.Allows("grafana", "secret"));
    EXPECT_FALSE(auth.Allows("", ""));
    EXPECT_FALSE(BasicAuth(std::map<std::string, std::string>{}).required());
}

} // namespace
} // namespace nimbrax::exporter
