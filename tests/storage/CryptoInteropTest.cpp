// The fixed byte forms checked against the openssl command line: what we
// encrypt or sign, it decrypts or verifies, and the reverse.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <random>

#include "OpensslCli.h"
#include "platform/crypto/Base64.h"
#include "storage/AES.h"
#include "storage/KeySignatureValidation.h"
#include "storage/LegacyAES.h"
#include "storage/RSA.h"
#include "storage/SHA256.h"
#include "support/RuntimeHarness.h"

namespace {

using StorageTest::Bytes;
using StorageTest::OpensslCli;
using Block = std::array<std::uint8_t, 16>;

// The mt19937 sequence is fixed by the C++ standard, so a given seed yields the same bytes on
// every run and a failure can be repeated.
Bytes Random(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& x : b) x = static_cast<std::uint8_t>(rng());
    return b;
}

// head then tail, in one buffer of their joint size.
Bytes Prefixed(std::initializer_list<std::uint8_t> head, const Bytes& tail) {
    Bytes out(head.size() + tail.size());
    // The inner copy returns the position just past head, which is where the outer copy puts tail.
    // out must already have its full size, since std::copy does not grow it.
    std::copy(tail.begin(), tail.end(), std::copy(head.begin(), head.end(), out.begin()));
    return out;
}

// GCM per NIST SP 800-38D written out here, with the AES block function
// taken from `openssl enc -aes-128-ecb`: an implementation independent of
// the one under test.
class ReferenceGcm {
public:
    // m_h is the GCM hash key, the encryption of a zero block. It is computed in the body because
    // Encrypt needs m_cli and m_key to be set.
    ReferenceGcm(OpensslCli& cli, Bytes key) : m_cli(cli), m_key(std::move(key)) { m_h = Encrypt({Block{}})[0]; }

    // Returns ciphertext || tag.
    Bytes Seal(const Bytes& iv, const Bytes& plain) {
        const Block j0 = J0(iv);
        // Rounds up: 17 bytes need 2 counter blocks, and 0 bytes need none, which leaves only the
        // block that masks the tag.
        const std::size_t blocks = (plain.size() + 15) / 16;
        // J0 goes first so that one openssl run yields everything: ks[0] masks the tag and ks[1 +
        // n] covers data block n.
        std::vector<Block> in{j0};
        Block ctr = j0;
        // The counter is raised before it is stored, so data starts at J0 + 1 and never shares a
        // keystream block with the tag.
        for (std::size_t i = 0; i < blocks; ++i) in.push_back(ctr = Inc32(ctr));
        const auto ks = Encrypt(in);
        Bytes out(plain.size());
        for (std::size_t i = 0; i < plain.size(); ++i) out[i] = plain[i] ^ ks[1 + i / 16][i % 16];
        // The tag covers the ciphertext, not the plaintext. There is no additional data, hence the
        // 0, and lengths are counted in bits.
        const Block s = Ghash(LengthBlockAfter(out, 0, out.size() * 8));
        for (int i = 0; i < 16; ++i) out.push_back(s[i] ^ ks[0][i]);
        return out;
    }

    // Opens ciphertext || tag; false when the tag does not match.
    bool Open(const Bytes& iv, const Bytes& sealed, Bytes& plain) {
        if (sealed.size() < 16) return false;
        // The tag is recomputed from the received ciphertext before anything is decrypted, so
        // plain is left as it was when Open returns false.
        const Bytes c(sealed.begin(), sealed.end() - 16);
        const Block j0 = J0(iv);
        std::vector<Block> in{j0};
        Block ctr = j0;
        // The same counter chain as in Seal, since counter mode decrypts by applying the same XOR
        // again.
        for (std::size_t i = 0; i < (c.size() + 15) / 16; ++i) in.push_back(ctr = Inc32(ctr));
        const auto ks = Encrypt(in);
        const Block s = Ghash(LengthBlockAfter(c, 0, c.size() * 8));
        for (int i = 0; i < 16; ++i)
            if ((s[i] ^ ks[0][i]) != sealed[c.size() + i]) return false;
        plain.resize(c.size());
        for (std::size_t i = 0; i < c.size(); ++i) plain[i] = c[i] ^ ks[1 + i / 16][i % 16];
        return true;
    }

private:
    // Encrypts all blocks in a single openssl process through files. ECB treats each block on its
    // own, so output block i depends only on input block i. -nopad keeps the output as long as the
    // input, which is always whole blocks.
    std::vector<Block> Encrypt(const std::vector<Block>& blocks) {
        Bytes in;
        for (const auto& b : blocks) in.insert(in.end(), b.begin(), b.end());
        m_cli.Write("ecb.in", in);
        const int rc = m_cli.Run({"enc", "-aes-128-ecb", "-nopad", "-K", OpensslCli::Hex(m_key), "-in",
                                  m_cli.File("ecb.in").string(), "-out", m_cli.File("ecb.out").string()});
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_EQ(rc, 0) << m_cli.LastError();
        const Bytes out = m_cli.Read("ecb.out");
        std::vector<Block> r(blocks.size());
        // If openssl failed and wrote too little, the bound stops the copy before the end of out
        // and the remaining blocks stay zero, so the test fails on a comparison instead of reading
        // out of range.
        for (std::size_t i = 0; i < r.size() && (i + 1) * 16 <= out.size(); ++i)
            std::copy_n(out.begin() + static_cast<long>(i * 16), 16, r[i].begin());
        return r;
    }

    // Adds one to the last four bytes as a big-endian number, modulo 2^32: 00 00 00 FF becomes 00
    // 00 01 00. The carry stops at byte 12, as GCM requires. This matters for hashed J0 values,
    // whose last word can start anywhere.
    static Block Inc32(Block b) {
        for (int i = 15; i >= 12; --i)
            if (++b[i] != 0) break;
        return b;
    }

    // Multiplies in GCM's field of 2^128 elements by shift and add: v is y advanced by one power
    // per round, and is added to z wherever x has a bit set. GCM counts bits from the top of byte
    // 0, so bit 0 is tested with 0x80 and advancing means shifting right.
    static Block Mul(const Block& x, const Block& y) {
        Block z{}, v = y;
        for (int i = 0; i < 128; ++i) {
            if (x[i / 8] & (0x80 >> (i % 8)))
                for (int k = 0; k < 16; ++k) z[k] ^= v[k];
            // Must be read before the shift, which drops this bit; it decides whether the
            // reduction below is due.
            const bool lsb = v[15] & 1;
            // Runs from the last byte down so that v[k - 1] still holds its old value when its low
            // bit moves into v[k].
            for (int k = 15; k > 0; --k) v[k] = static_cast<std::uint8_t>((v[k] >> 1) | (v[k - 1] << 7));
            v[0] >>= 1;
            if (lsb) v[0] ^= 0xE1;
        }
        return z;
    }

    // data must be a multiple of 16 bytes long, or the inner loop would read past its end. Both
    // callers pass the result of LengthBlockAfter, which ensures that.
    Block Ghash(const Bytes& data) const {
        Block y{};
        for (std::size_t i = 0; i < data.size(); i += 16) {
            for (int k = 0; k < 16; ++k) y[k] ^= data[i + k];
            y = Mul(y, m_h);
        }
        return y;
    }

    // data zero-padded to whole blocks, then [a bits]64 [b bits]64.
    static Bytes LengthBlockAfter(const Bytes& data, std::uint64_t aBits, std::uint64_t bBits) {
        // 20 bytes of data become 32 after padding and 48 with the two big-endian lengths, so
        // Ghash runs three rounds. Empty data gives the length block alone.
        Bytes out = data;
        out.resize((out.size() + 15) / 16 * 16, 0);
        for (int s = 56; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(aBits >> s));
        for (int s = 56; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(bBits >> s));
        return out;
    }

    // Derives the first counter block. A 12-byte IV is used as it is, followed by the counter
    // value 1; any other length is hashed. The 4-byte nonces of the messages take the second way:
    // padded to 16 bytes, then a length block saying 32 bits.
    Block J0(const Bytes& iv) const {
        if (iv.size() == 12) {
            Block j{};
            std::copy(iv.begin(), iv.end(), j.begin());
            j[15] = 1;
            return j;
        }
        return Ghash(LengthBlockAfter(iv, 0, iv.size() * 8));
    }

    // Held by reference, so the OpensslCli must outlive this object.
    OpensslCli& m_cli;
    Bytes m_key;
    Block m_h{};
};

TEST(CryptoInterop, ReferenceGcmMatchesThePublishedVector) {
    // The reference must itself be right before it can judge: zero key,
    // zero 96-bit IV, one zero block.
    OpensslCli cli;
    ReferenceGcm ref(cli, Bytes(16, 0));
    // The 64 hex digits are 16 bytes of ciphertext followed by 16 bytes of tag. This case takes
    // the 12-byte branch of J0.
    EXPECT_EQ(OpensslCli::Hex(ref.Seal(Bytes(12, 0), Bytes(16, 0))),
              "0388dace60b6a392f328c2b971b2fe78ab6e47d42cec13bdf53a67b21257bddf");
}

TEST(CryptoInterop, AesGcmWithFourByteNonceMatchesTheReference) {
    ZorvikTest::RuntimeHarness h;
    OpensslCli cli;
    const auto key = Zorvik::AES::GenerateKey();
    ReferenceGcm ref(cli, key.key);
    // Covers no data, a partial block, exactly one block, and 12 blocks with 8 bytes left over.
    for (std::size_t len : {0u, 1u, 16u, 200u}) {
        SCOPED_TRACE(len);
        const Bytes plain = Random(len, static_cast<unsigned>(len) + 1);
        // Ours -> reference.
        const Bytes msg = Zorvik::AES::Encrypt(plain, key);
        ASSERT_EQ(msg.size(), len + 20);
        // Our layout is ciphertext, tag, nonce, so cutting the last four bytes leaves just what
        // Open expects.
        const Bytes nonce(msg.end() - 4, msg.end());
        Bytes opened;
        ASSERT_TRUE(ref.Open(nonce, Bytes(msg.begin(), msg.end() - 4), opened));
        EXPECT_EQ(opened, plain);
        // Reference -> ours, with a nonce our counter never made.
        const Bytes theirNonce = {0xde, 0xad, 0xbe, 0xef};
        Bytes sealed = ref.Seal(theirNonce, plain);
        sealed.insert(sealed.end(), theirNonce.begin(), theirNonce.end());
        // Decrypt takes the nonce from the message and does not compare it with its own counter,
        // so a peer's nonce works.
        EXPECT_EQ(Zorvik::AES::Decrypt(sealed, key), plain);
    }
}

TEST(CryptoInterop, LegacyCbcFormReadsWhatOpensslWritesAndTheReverse) {
    ZorvikTest::RuntimeHarness h;
    OpensslCli cli;
    const Bytes key = Zorvik::LegacyAES::GenerateKey();
    const Bytes iv = Random(16, 7);
    for (std::size_t len : {5u, 128u, 200u}) {
        SCOPED_TRACE(len);
        const Bytes payload = Random(len, static_cast<unsigned>(len));
        // The length goes in low byte first: 200 is written as C8 00.
        Bytes inner = Prefixed({static_cast<std::uint8_t>(len), static_cast<std::uint8_t>(len >> 8)}, payload);
        // The 5-byte payload makes 7 inner bytes, filled here to 130. The filler is nonzero, so a
        // reader that ignored the length field would return it visibly.
        if (len < 128) inner.resize(130, 0xAA);
        cli.Write("inner", inner);
        // enc pads to whole blocks by default, so 130 bytes become 144. With -K and -iv given, the
        // output is ciphertext alone.
        ASSERT_EQ(cli.Run({"enc", "-aes-256-cbc", "-K", OpensslCli::Hex(key), "-iv", OpensslCli::Hex(iv), "-in",
                           cli.File("inner").string(), "-out", cli.File("cbc").string()}),
                  0)
            << cli.LastError();
        // openssl does not write the IV it was given, so it is put in front by hand to form our
        // layout.
        Bytes msg = iv;
        const Bytes c = cli.Read("cbc");
        msg.insert(msg.end(), c.begin(), c.end());
        EXPECT_EQ(Zorvik::AES::Decrypt_LegacyAES(msg, key), payload);

        // Ours -> openssl: the inner block comes back with length and payload.
        const auto ours = Zorvik::LegacyAES::Encrypt(key, payload);
        ASSERT_TRUE(ours);
        // The reverse split: the first 16 bytes go to openssl as -iv, the rest as its input.
        cli.Write("ours", Bytes(ours->begin() + 16, ours->end()));
        ASSERT_EQ(cli.Run({"enc", "-d", "-aes-256-cbc", "-K", OpensslCli::Hex(key), "-iv",
                           OpensslCli::Hex(Bytes(ours->begin(), ours->begin() + 16)), "-in",
                           cli.File("ours").string(), "-out", cli.File("plain").string()}),
                  0)
            << cli.LastError();
        const Bytes back = cli.Read("plain");
        // Guards the indexing below. It is a lower bound because filler may follow a short
        // payload.
        ASSERT_GE(back.size(), 2 + len);
        EXPECT_EQ(back[0] | (back[1] << 8), static_cast<int>(len));
        EXPECT_EQ(Bytes(back.begin() + 2, back.begin() + 2 + static_cast<long>(len)), payload);
    }
}

// Both sides must use SHA-256 for the OAEP digest and for MGF1, or decryption fails. The padding
// mode comes first, as openssl accepts the other options only once it is set.
const std::vector<std::string> kOaep = {"-pkeyopt", "rsa_padding_mode:oaep", "-pkeyopt", "rsa_oaep_md:sha256",
                                        "-pkeyopt", "rsa_mgf1_md:sha256"};
// The salt is as long as a SHA-256 digest, 32 bytes. digest:sha256 says what the input is: pkeyutl
// takes an already computed digest here and does not hash it.
const std::vector<std::string> kPss = {"-pkeyopt", "rsa_padding_mode:pss", "-pkeyopt", "rsa_pss_saltlen:32",
                                       "-pkeyopt", "rsa_mgf1_md:sha256", "-pkeyopt", "digest:sha256"};

// a is taken by value, so the caller's arguments stay unchanged while the shared options are
// appended.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(CryptoInterop, RsaOaepAndPssAgreeWithOpenssl) {
    ZorvikTest::RuntimeHarness h;
    OpensslCli cli;
    Zorvik::RSA::PublicKey pub;
    Zorvik::RSA::PrivateKey priv;
    Zorvik::RSA::GenerateKeyPair(pub, priv);
    // Export gives Base64 text, while openssl is told to read binary DER.
    cli.Write("our.der", Engine::Base64::Decode(pub.Export()));
    const std::string ourPub = cli.File("our.der").string();

    // openssl encrypts the [n][data] block for our key; we decrypt it.
    const Bytes data = Random(40, 3);
    // One count byte and 40 data bytes make 41, within the 128 - 2 * 32 - 2 = 62 bytes that OAEP
    // with SHA-256 can carry under a 1024-bit key.
    const Bytes block = Prefixed({static_cast<std::uint8_t>(data.size())}, data);
    cli.Write("block", block);
    ASSERT_EQ(cli.Run(Join({"pkeyutl", "-encrypt", "-pubin", "-keyform", "DER", "-inkey", ourPub, "-in",
                            cli.File("block").string(), "-out", cli.File("enc").string()},
                           kOaep)),
              0)
        << cli.LastError();
    EXPECT_EQ(Zorvik::RSA::Decrypt(cli.Read("enc"), priv), data);

    // Our signature verifies with openssl (it signs the SHA-256 of the data).
    const Bytes sig = Zorvik::RSA::MakeSignature(data, priv);
    // An RSA signature is as long as the modulus: 1024 bits, 128 bytes.
    EXPECT_EQ(sig.size(), 128u);
    cli.Write("data", data);
    cli.Write("sig", sig);
    // pkeyutl verifies a digest, so the data is hashed separately. The same file is signed with
    // openssl's key further down.
    ASSERT_EQ(cli.Run({"dgst", "-sha256", "-binary", "-out", cli.File("digest").string(), cli.File("data").string()}), 0);
    EXPECT_EQ(cli.Run(Join({"pkeyutl", "-verify", "-pubin", "-keyform", "DER", "-inkey", ourPub, "-in",
                            cli.File("digest").string(), "-sigfile", cli.File("sig").string()},
                           kPss)),
              0)
        << cli.LastError();

    // The reverse: openssl's key, imported from its SPKI text.
    ASSERT_EQ(cli.Run({"genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:1024", "-out",
                       cli.File("their.pem").string()}),
              0);
    ASSERT_EQ(cli.Run({"pkey", "-in", cli.File("their.pem").string(), "-pubout", "-outform", "DER", "-out",
                       cli.File("their.der").string()}),
              0);
    // Only the public half is imported; the private key stays in their.pem, where openssl uses it
    // to decrypt and sign.
    const auto theirs = Zorvik::RSA::PublicKey::Import(Engine::Base64::Encode(cli.Read("their.der")));
    cli.Write("ours.enc", Zorvik::RSA::Encrypt(data, theirs));
    ASSERT_EQ(cli.Run(Join({"pkeyutl", "-decrypt", "-inkey", cli.File("their.pem").string(), "-in",
                            cli.File("ours.enc").string(), "-out", cli.File("ours.dec").string()},
                           kOaep)),
              0)
        << cli.LastError();
    // Compared with block, not data: our Encrypt must have added the count byte itself.
    EXPECT_EQ(cli.Read("ours.dec"), block);

    ASSERT_EQ(cli.Run(Join({"pkeyutl", "-sign", "-inkey", cli.File("their.pem").string(), "-in",
                            cli.File("digest").string(), "-out", cli.File("their.sig").string()},
                           kPss)),
              0)
        << cli.LastError();
    EXPECT_TRUE(Zorvik::RSA::VerifySignature(data, cli.Read("their.sig"), theirs));
    // The same valid signature under another public key must give false.
    EXPECT_FALSE(Zorvik::RSA::VerifySignature(data, cli.Read("their.sig"), pub));
}

TEST(CryptoInterop, KeyAuthoritySignatureFromOpensslVerifies) {
    ZorvikTest::RuntimeHarness h;
    OpensslCli cli;
    ASSERT_EQ(cli.Run({"genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256", "-out",
                       cli.File("ca.pem").string()}),
              0);
    ASSERT_EQ(cli.Run({"pkey", "-in", cli.File("ca.pem").string(), "-pubout", "-outform", "DER", "-out",
                       cli.File("ca.der").string()}),
              0);
    const Bytes blob = Random(300, 9);
    cli.Write("blob", blob);
    ASSERT_EQ(cli.Run({"dgst", "-sha256", "-sign", cli.File("ca.pem").string(), "-out", cli.File("blob.sig").string(),
                       cli.File("blob").string()}),
              0);
    // dgst -sign writes an ECDSA signature in DER form, and it is handed to IsValid unchanged.
    const Bytes ca = cli.Read("ca.der"), sig = cli.Read("blob.sig");
    EXPECT_TRUE(Zorvik::KeySignatureValidation::IsValid(blob, sig, ca));
    h.ExpectLogged("signer.VerifySignature returns True");
    Bytes other = blob;
    // Flips one bit and keeps the length, so only the hash of the content can reveal the change.
    other[100] ^= 4;
    EXPECT_FALSE(Zorvik::KeySignatureValidation::IsValid(other, sig, ca));
    h.ExpectLogged("signer.VerifySignature returns False");
}

TEST(CryptoInterop, Sha256OfAChunkMatchesOpenssl) {
    ZorvikTest::RuntimeHarness h;
    OpensslCli cli;
    const Bytes chunk = Random(128 * 1024, 11);
    cli.Write("chunk", chunk);
    ASSERT_EQ(cli.Run({"dgst", "-sha256", "-r", cli.File("chunk").string()}), 0);
    // -r prints the digest first and the file name after it, so the first 64 characters are the
    // hex form of the 32-byte hash. The comparison is textual, so HashNoPrefix must use lower case
    // too.
    EXPECT_EQ(cli.Stdout().substr(0, 64), Zorvik::SHA256::HashNoPrefix(chunk));
}

}  // namespace
