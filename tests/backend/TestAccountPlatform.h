/*
 * Stands in for an account platform whose identity a test sets through public fields and whose
 * proof arrives after a countdown. GenerateProof starts the countdown and GetProof, polled by the
 * caller, moves it on and makes the proof. The delay is counted in GetProof calls, so it equals
 * frames when the caller polls once a frame.
 */
#pragma once
// A headset platform for tests: fixed identity, a proof that is ready a set
// number of frames after it was asked for, each proof different.

#include <optional>
#include <string>

#include "backend/IAccountPlatform.h"

namespace ZorvikTest {

class TestAccountPlatform : public Zorvik::IAccountPlatform {
public:
    std::string id = "u1001";
    std::string scopedId = "s77";
    std::optional<std::string> idName;
    std::string word = "quon";
    std::string proofName = "nonce";
    int proofDelay_frames = 2;
    int proofsMade = 0;

    std::string PlatformName() const override { return "Quon Store"; }
    std::string Username() const override { return "quon-ann"; }
    std::string ID() const override { return id; }
    std::string ScopedID() const override { return scopedId; }
    std::optional<std::string> IDName() const override { return idName; }
    std::string AskToLinkKey() const override { return "AskedToLinkQuon"; }
    std::string UnlinkMessage() const override { return "Unlink Quon"; }
    std::string LinkMessage() const override { return "Link Quon"; }
    std::string ProofName() const override { return proofName; }
    std::string UnderlyingPlatform() const override { return word; }
    std::string LinkIconPath() const override { return "UI/QuonLink"; }
    Engine::Color LinkIconColor() const override { return Engine::Color(0.1f, 0.2f, 0.3f); }

    void GenerateProof() override {
        m_pending = true;
        m_wait = proofDelay_frames;
        // Dropping the last proof keeps GetProof from handing it out while the new one is awaited.
        m_proof.reset();
    }
    std::optional<std::string> GetProof() override {
        // With a delay of 2 the first two calls give nothing and the third makes "proof-1". Later
        // calls return that same proof until GenerateProof runs again.
        if (m_pending && m_wait-- <= 0) {
            m_pending = false;
            m_proof = "proof-" + std::to_string(++proofsMade);
        }
        return m_proof;
    }

private:
    bool m_pending = false;
    int m_wait = 0;
    std::optional<std::string> m_proof;
};

}  // namespace ZorvikTest
