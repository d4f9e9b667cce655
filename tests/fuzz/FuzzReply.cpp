// A Messages API response body, handled as the assistant handles what the server sends back, in
// both modes (synth: parameters and saves; drums: the groove).
#include "FuzzSupport.h"

#include "assistant/HttpPost.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    auto& assistant = fuzz::processor().assistant;
    assistant.onSavePreset = nullptr; // saves would wait for a message loop that never runs
    httppost::Response response;
    response.outcome = httppost::Outcome::complete;
    response.status = size > 0 && (data[0] & 1) != 0 ? 500 : 200;
    response.body.assign (reinterpret_cast<const char*> (data), size);

    for (auto mode : { ClaudeAssistant::Mode::synth, ClaudeAssistant::Mode::drum })
    {
        assistant.handleResponse (response, juce::var(), mode);
        for (const auto& message : assistant.messages)
            for (auto p = message.text.getCharPointer(); ! p.isEmpty();)
                if (const auto c = p.getAndAdvance(); (c < 0x20 && c != '\n') || (c >= 0x7f && c <= 0x9f))
                    __builtin_trap(); // no control character reaches a chat line
    }
    assistant.messages.clear();
    assistant.history.clear();
    return 0;
}
