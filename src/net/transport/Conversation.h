#pragma once
// One scripted exchange between two messaging endpoints (see Endpoint): the
// starter runs step 0, the answerer step 1 on its result, and so on. The
// conversation function adds the steps with Step; a step takes the values
// the other side's previous step returned and returns the values for the
// next (Message), or nothing to fail.
//
//   conv.Step<std::string, int>(Conversation::Threading::MainThread,
//       [](std::string name, int n) -> Conversation::Result { return Conversation::Message(name, n + 1); });
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "net/transport/NetValue.h"
#include "net/transport/StreamGUID.h"
#include "net/transport/TransportMessages.h"
#include "platform/engine/TypeName.h"

namespace Zorvik {

class Conversation {
public:
    using ConvMsg = Wire::Endpoint::ConvMsg;
    using Values = std::vector<NetValue>;
    // A step's outcome: the values to send on, or nothing when it failed.
    using Result = std::optional<Values>;
    using Stage = std::function<Result(const Values&)>;

    enum class Threading { MainThread = 0 };

    static constexpr double kUltimateTimeout_s = 10.0;
    static constexpr double kFastRetry_s = 0.15;
    static constexpr double kSlowRetry_s = 0.5;
    static constexpr double kFastRetryPeriod_s = 1.0;

    Conversation(StreamGUID* origin, StreamGUID* remote, std::int32_t id, std::int32_t nextStepIndex);

    // Adds the next step; its values are read by position as T... (NetValue
    // takes any value); a value of another type is an error.
    template <class... T, class F>
    void Step(Threading mode, F&& fn) {
        static_assert(sizeof...(T) <= 3, "steps take at most three values");
        m_stageThreadingModes.push_back(mode);
        m_stages.push_back([fn = std::forward<F>(fn)](const Values& values) -> Result {
            return Invoke<T...>(fn, values, std::index_sequence_for<T...>{});
        });
    }

    // The values a step returns: one to three, boxed.
    template <class... T>
    static Values Message(T&&... values) {
        static_assert(sizeof...(T) >= 1 && sizeof...(T) <= 3, "a message carries one to three values");
        return Values{NetValue(std::forward<T>(values))...};
    }

    // A line of the debug log that also travels with the following messages.
    void Log(const std::string& text);

    // Keeps the message for repeats and sends it now.
    void Send(ConvMsg message, StreamGUID* stream);
    // Publishes the kept message again and sets the next repeat time.
    void Resend();

    std::size_t StepCount() const noexcept { return m_stages.size(); }
    const Stage& StageAt(std::size_t i) const { return m_stages.at(i); }

    // Values and stream ids as the endpoint reads and writes them.
    double m_ultimateTimeoutTime = 0;
    StreamGUID* m_originEndpoint = nullptr;
    StreamGUID* m_remoteEndpoint = nullptr;
    std::int32_t m_conversationID = 0;
    std::int32_t m_nextStepIndex = 0;
    std::vector<Stage> m_stages;
    std::vector<Threading> m_stageThreadingModes;
    std::optional<ConvMsg> m_lastSentMessage;
    StreamGUID* m_lastSentStreamID = nullptr;
    double m_lastSendTime = 0;
    double retryTime = 0;
    bool isTerminating = false;
    bool hasTerminated = false;
    std::vector<std::string> debugLog;

    static double Now();

private:
    template <class T>
    static T Arg(const Values& values, std::size_t i) {
        if (i >= values.size())
            throw std::invalid_argument("Conversation step expects " + std::to_string(i + 1) + " values, got " +
                                        std::to_string(values.size()));
        if constexpr (std::is_same_v<T, NetValue>) {
            return values[i];
        } else {
            const T* v = values[i].As<T>();
            if (!v)
                throw std::invalid_argument("Conversation step value " + std::to_string(i) + " is " +
                                            std::string(values[i].IsNull() ? "null" : values[i].TypeName()) +
                                            ", expected " + Engine::TypeName<T>());
            return *v;
        }
    }
    template <class... T, class F, std::size_t... I>
    static Result Invoke(const F& fn, const Values& values, std::index_sequence<I...>) {
        return fn(Arg<std::remove_cvref_t<T>>(values, I)...);
    }

    std::minstd_rand m_rng;
};

}  // namespace Zorvik
