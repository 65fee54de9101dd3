/*
 * Plays clips on SDL_mixer channels and one track through its music stream. Open claims the device
 * for the process and starts SDL audio and the mixer; Impl's destructor undoes this. Play has
 * Convert make, or find, a copy of the clip in the device's format, starts it on a free channel
 * and returns an id naming both channel and start. Update has to run regularly, as it frees copies
 * no longer needed.
 */
#include "engine/audio/SdlMixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr int kRequestedRate = 48000;
constexpr int kRequestedChannels = 2;
// At 48000 Hz, 1024 frames are about 21 ms of sound per buffer.
constexpr int kChunkFrames = 1024;

// True from a successful claim in Open until the device is closed or opening fails.
std::atomic<bool>& DeviceInUse() {
  static std::atomic<bool> inUse{false};
  return inUse;
}

// Maps 0..1 to the mixer's 0..128, so 0.5 gives 64. Negative values must not get through: the
// mixer takes them as a query and changes nothing.
int MixerVolume(float volume) {
  if (!std::isfinite(volume))
    return 0;
  return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// A device copy of one clip at one pretended rate.
struct Converted {
  // Weak, so the cache does not keep a clip alive and Update can tell when its last holder has
  // gone.
  std::weak_ptr<const AudioClip> clip;
  // The mixer reads these bytes in place, so they must outlive the chunk.
  std::vector<Uint8> bytes;
  Mix_Chunk* chunk = nullptr;
};

using ConvertedKey = std::pair<std::uint64_t, int>;  // clip id, source rate

}  // namespace

// Create one only after the mixer has opened, because the destructor shuts it down.
struct SdlMixerAudio::Impl {
  int rate = kRequestedRate;
  Uint16 format = AUDIO_S16SYS;
  int channels = kRequestedChannels;
  std::string driver;
  // Map nodes do not move, so a pointer from Convert stays good while other copies are added.
  std::map<ConvertedKey, Converted> converted;
  // Per mixing channel: the voice last started on it and the copy it plays.
  std::vector<VoiceId> channelVoice = std::vector<VoiceId>(kChannels, 0);
  std::vector<ConvertedKey> channelKey = std::vector<ConvertedKey>(kChannels, ConvertedKey{0, 0});
  std::uint64_t serial = 0;
  Mix_Music* music = nullptr;
  bool leaveDevice = false;

  ~Impl() {
    // Everything is halted first, so nothing is being mixed from the memory freed below.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music)
      Mix_FreeMusic(music);
    for (auto& [key, c] : converted) {
      if (c.chunk)
        Mix_FreeChunk(c.chunk);
    }
    // Closing joins the device's thread, which first sleeps out the buffer it is in (some 40 to
    // 50 ms with the dummy driver). With every channel and the music halted, it mixes silence
    // until the process ends.
    if (leaveDevice)
      return;
    // Reverses the steps of Open and gives up the claim last, so a new Open cannot overlap the
    // shutdown. When the device is left to process exit the claim stays, and a later Open is
    // refused.
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    DeviceInUse() = false;
  }

  // The channel of a voice that is still the latest one started there, else -1.
  int ChannelOf(VoiceId voice) const {
    if (voice == 0)
      return -1;
    // The low byte is the channel and the rest a serial. Id 773 is serial 3 on channel 5; once
    // another voice starts on channel 5 the stored id differs, and the old one no longer touches
    // that channel.
    const int ch = static_cast<int>(voice & 0xffu);
    if (ch >= kChannels || channelVoice[static_cast<std::size_t>(ch)] != voice)
      return -1;
    return ch;
  }

  Converted* Convert(const std::shared_ptr<const AudioClip>& clip, int sourceRate) {
    // The rate is part of the key, so each pitch a clip is played at gets its own copy. Failures
    // are not cached, and the next Play tries again.
    const ConvertedKey key{clip->Id(), sourceRate};
    if (auto it = converted.find(key); it != converted.end())
      return &it->second;
    SDL_AudioCVT cvt;
    const int built = SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip->Channels()), sourceRate,
                                        format, static_cast<Uint8>(channels), rate);
    if (built < 0) {
      Log::Warning("Sound '" + clip->Name() + "' cannot be converted for the device: " + SDL_GetError());
      return nullptr;
    }
    const auto& samples = clip->Samples();
    const std::size_t inBytes = samples.size() * sizeof(std::int16_t);
    Converted c;
    c.clip = clip;
    // SDL converts in place and may need len_mult times the input as working room. The minimum of
    // 4 keeps the buffer non-empty for a clip without samples.
    c.bytes.resize(std::max<std::size_t>(inBytes * static_cast<std::size_t>(std::max(1, cvt.len_mult)), 4));
    if (inBytes > 0)
      std::memcpy(c.bytes.data(), samples.data(), inBytes);
    std::size_t outBytes = inBytes;
    // A result of 0 means the clip already matches the device, and the plain copy serves as it is.
    if (built == 1 && inBytes > 0) {
      cvt.buf = c.bytes.data();
      cvt.len = static_cast<int>(inBytes);
      if (SDL_ConvertAudio(&cvt) != 0) {
        Log::Warning("Sound '" + clip->Name() + "' cannot be converted for the device: " + SDL_GetError());
        return nullptr;
      }
      outBytes = static_cast<std::size_t>(cvt.len_cvt);
    }
    c.bytes.resize(std::max<std::size_t>(outBytes, 4));
    // Shrinking may move the buffer, so it has to come before the chunk takes the address.
    c.bytes.shrink_to_fit();
    // The chunk points into `bytes`, which is never resized again; the entry frees the chunk first.
    c.chunk = Mix_QuickLoad_RAW(c.bytes.data(), static_cast<Uint32>(outBytes));
    if (!c.chunk) {
      Log::Warning("Sound '" + clip->Name() + "' cannot be handed to the mixer: " + Mix_GetError());
      return nullptr;
    }
    // Moving the vector keeps its buffer where it is, so the chunk's pointer survives the move
    // into the map.
    return &converted.emplace(key, std::move(c)).first->second;
  }
};

std::unique_ptr<SdlMixerAudio> SdlMixerAudio::Open(std::string& error) {
  bool expected = false;
  // Test and claim are one atomic step, so of two simultaneous calls only one goes on.
  if (!DeviceInUse().compare_exchange_strong(expected, true)) {
    error = "the sound device is already open in this process";
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    // Each failure path must release the claim, or no later Open could succeed.
    DeviceInUse() = false;
    return nullptr;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(kRequestedRate, AUDIO_S16SYS, kRequestedChannels, kChunkFrames) != 0) {
    error = Mix_GetError();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    DeviceInUse() = false;
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  // The device may have opened with other values than requested; Convert must aim at the real
  // ones.
  Mix_QuerySpec(&impl->rate, &impl->format, &impl->channels);
  Mix_AllocateChannels(kChannels);
  if (const char* name = SDL_GetCurrentAudioDriver())
    impl->driver = name;
  return std::unique_ptr<SdlMixerAudio>(new SdlMixerAudio(std::move(impl)));
}

SdlMixerAudio::SdlMixerAudio(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Defined here because destroying the unique_ptr needs the complete Impl.
SdlMixerAudio::~SdlMixerAudio() = default;

std::string SdlMixerAudio::Name() const {
  return "SDL_mixer (" + impl_->driver + ")";
}

int SdlMixerAudio::DeviceRate() const {
  return impl_->rate;
}
int SdlMixerAudio::DeviceChannels() const {
  return impl_->channels;
}

AudioBackend::VoiceId SdlMixerAudio::Play(const std::shared_ptr<const AudioClip>& clip,
                                          const VoiceParams& params) {
  if (!clip || clip->FrameCount() == 0)
    return 0;
  const float pitch = std::isfinite(params.pitch) ? std::clamp(params.pitch, kMinPitch, kMaxPitch) : 1.0f;
  // Pitch is made by misstating the clip's rate: 22050 Hz at pitch 1.5 is declared as 33075 Hz, so
  // one second of samples lasts two thirds of a second and sounds higher.
  const int sourceRate =
      std::max(1, static_cast<int>(std::lround(clip->SampleRate() * static_cast<double>(pitch))));
  Converted* c = impl_->Convert(clip, sourceRate);
  if (!c)
    return 0;
  // The first -1 asks for any free channel; with none free the new sound is dropped and no running
  // one is cut. The last argument counts extra repeats, so 0 plays once.
  const int ch = Mix_PlayChannel(-1, c->chunk, params.loop ? -1 : 0);
  if (ch < 0 || ch >= kChannels) {
    Log::Debug("Sound '" + clip->Name() + "' dropped: " + Mix_GetError());
    return 0;
  }
  // Needed for every voice, as a channel keeps the volume of its previous one.
  Mix_Volume(ch, MixerVolume(params.volume));
  // The serial is raised before use, so even channel 0 never yields the id 0: its first possible
  // id is 256. The channel must fit in eight bits.
  const VoiceId id = (++impl_->serial << 8) | static_cast<VoiceId>(ch);
  impl_->channelVoice[static_cast<std::size_t>(ch)] = id;
  impl_->channelKey[static_cast<std::size_t>(ch)] = ConvertedKey{clip->Id(), sourceRate};
  return id;
}

void SdlMixerAudio::Stop(VoiceId voice) {
  const int ch = impl_->ChannelOf(voice);
  if (ch >= 0)
    Mix_HaltChannel(ch);
}

bool SdlMixerAudio::IsPlaying(VoiceId voice) const {
  const int ch = impl_->ChannelOf(voice);
  return ch >= 0 && Mix_Playing(ch) != 0;
}

void SdlMixerAudio::SetVolume(VoiceId voice, float volume) {
  const int ch = impl_->ChannelOf(voice);
  if (ch >= 0)
    Mix_Volume(ch, MixerVolume(volume));
}

void SdlMixerAudio::StopAll() {
  Mix_HaltChannel(-1);
}

void SdlMixerAudio::LeaveDeviceToProcessExit() {
  impl_->leaveDevice = true;
}

bool SdlMixerAudio::PlayMusic(const std::filesystem::path& file, bool loop, double /*lengthSeconds*/) {
  // The old track goes first, so a file that fails to load leaves silence.
  StopMusic();
  impl_->music = Mix_LoadMUS(file.string().c_str());
  if (!impl_->music) {
    Log::Warning("Music " + file.string() + " cannot be opened: " + Mix_GetError());
    return false;
  }
  // The mixer counts plays: -1 repeats for ever, 1 plays once.
  if (Mix_PlayMusic(impl_->music, loop ? -1 : 1) != 0) {
    Log::Warning("Music " + file.string() + " cannot be played: " + Mix_GetError());
    Mix_FreeMusic(impl_->music);
    impl_->music = nullptr;
    return false;
  }
  return true;
}

void SdlMixerAudio::StopMusic() {
  if (!impl_->music)
    return;
  Mix_HaltMusic();
  Mix_FreeMusic(impl_->music);
  impl_->music = nullptr;
}

bool SdlMixerAudio::IsMusicPlaying() const {
  // The handle stays set after a track ends by itself, so the mixer has to be asked as well.
  return impl_->music && Mix_PlayingMusic() != 0;
}

void SdlMixerAudio::SetMusicVolume(float volume) {
  // The mixer keeps this level between tracks, which lets Music::Play set it before starting one.
  Mix_VolumeMusic(MixerVolume(volume));
}

void SdlMixerAudio::Update() {
  // Free the copies of clips that nobody holds, once no channel plays them.
  for (auto it = impl_->converted.begin(); it != impl_->converted.end();) {
    // A copy whose clip is still held stays cached even while silent, ready for the next Play.
    bool inUse = !it->second.clip.expired();
    for (int ch = 0; !inUse && ch < kChannels; ++ch) {
      // A sound may outlast the last holder of its clip. The key alone proves nothing, since it
      // stays recorded after the channel falls silent.
      inUse = impl_->channelKey[static_cast<std::size_t>(ch)] == it->first && Mix_Playing(ch) != 0;
    }
    if (inUse) {
      ++it;
      continue;
    }
    // Freed before the erase releases the bytes it points into.
    Mix_FreeChunk(it->second.chunk);
    it = impl_->converted.erase(it);
  }
}

}  // namespace engine
