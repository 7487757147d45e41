// Writes the dealing-error sound: a short two-tone alarm, 16-bit mono PCM WAV.
// Usage: make_error_sound <output.wav>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// Low byte first, as WAV requires: 0x1234 becomes 34 12. Shifting gives this order on a processor
// of either byte order.
void Put16(std::vector<unsigned char>& out, std::uint16_t value)
{
    out.push_back(static_cast<unsigned char>(value));
    out.push_back(static_cast<unsigned char>(value >> 8));
}

void Put32(std::vector<unsigned char>& out, std::uint32_t value)
{
    Put16(out, static_cast<std::uint16_t>(value));
    Put16(out, static_cast<std::uint16_t>(value >> 16));
}

// The closing zero is left out, because a chunk name in the file is exactly four bytes.
void PutText(std::vector<unsigned char>& out, const char* text)
{
    for (; *text; ++text) out.push_back(static_cast<unsigned char>(*text));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.wav>\n", argv[0]);
        return 2;
    }
    constexpr int rate = 22050;
    constexpr double pi = 3.14159265358979323846;
    // Three high-low pairs of 120 ms each, with soft edges so nothing clicks.
    const double tones[] = {988.0, 740.0, 988.0, 740.0, 988.0, 740.0};
    // 2646 samples per tone and 176 per edge; six tones make 15876 samples, or 0.72 seconds.
    constexpr int toneSamples = rate * 120 / 1000;
    constexpr int edgeSamples = rate * 8 / 1000;
    std::vector<std::int16_t> samples;
    for (double frequency : tones) {
        for (int i = 0; i < toneSamples; ++i) {
            double gain = 1.0;
            // Rises from 0 at the first sample to full gain at sample 176; the next line mirrors
            // this down to 1/176 at the last sample.
            if (i < edgeSamples) gain = double(i) / edgeSamples;
            if (toneSamples - i < edgeSamples) gain = double(toneSamples - i) / edgeSamples;
            // The factor 0.45 holds peaks near 14745, well inside the 16-bit range.
            const double value = 0.45 * gain * std::sin(2.0 * pi * frequency * i / rate);
            samples.push_back(static_cast<std::int16_t>(std::lround(value * 32767.0)));
        }
    }

    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<unsigned char> file;
    PutText(file, "RIFF");
    // Counts all that follows this field: 4 bytes of "WAVE", 24 of the format chunk, 8 of the data
    // header, then the samples.
    Put32(file, 36 + dataBytes);
    PutText(file, "WAVE");
    PutText(file, "fmt ");
    Put32(file, 16);
    Put16(file, 1);  // PCM
    Put16(file, 1);  // mono
    Put32(file, rate);
    // Bytes per second, followed by bytes per sample frame and bits per sample; all three must
    // change together with the sample format.
    Put32(file, rate * 2);
    Put16(file, 2);
    Put16(file, 16);
    PutText(file, "data");
    Put32(file, dataBytes);
    for (std::int16_t sample : samples) Put16(file, static_cast<std::uint16_t>(sample));

    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    // The close comes first in the condition so that it happens even after a short write. Buffered
    // bytes may fail only here.
    if (std::fclose(out) != 0 || !written) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
