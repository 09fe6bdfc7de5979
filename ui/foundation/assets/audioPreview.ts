// Sound previews: one playing sound per field or picker, with the engine's volume and pitch.

import { useCallback, useEffect, useRef, useState } from "react";
import { readFileBase64 } from "../host/services";
import { audioMimeType } from "./assetKinds";

export function playbackVolume(volume: number): number {
  return Math.min(1, Math.max(0, (Number.isFinite(volume) ? volume : 100) / 100));
}

export function playbackRate(pitch: number): number {
  return Math.min(2, Math.max(0.5, (Number.isFinite(pitch) ? pitch : 100) / 100));
}

export function audioDataUrl(fileName: string, base64: string): string {
  return `data:${audioMimeType(fileName)};base64,${base64}`;
}

const FIELD_SUFFIXES = [".ogg", ".mp3", ".wav", ".m4a", ".flac", ""];

/** The first file of a sound name found in the folders, as a playable data URL; null when none. */
export async function findSoundDataUrl(
  projectPath: string,
  folders: readonly string[],
  name: string,
): Promise<string | null> {
  for (const folder of folders) {
    for (const suffix of FIELD_SUFFIXES) {
      const fileName = name + suffix;
      let text: string;
      try {
        text = await readFileBase64(projectPath, `${folder}/${fileName}`);
      } catch {
        continue;
      }
      if (text) return audioDataUrl(fileName, text);
    }
  }
  return null;
}

export interface AudioPreview {
  playingKey: string | null;
  play: (key: string, url: string, volume: number, pitch: number) => Promise<void>;
  stop: () => void;
  setLevels: (volume: number, pitch: number) => void;
}

/** Holds the one sound of a field or picker; it stops when the owner goes away. */
export function useAudioPreview(): AudioPreview {
  const audioRef = useRef<HTMLAudioElement | null>(null);
  const [playingKey, setPlayingKey] = useState<string | null>(null);

  const stop = useCallback(() => {
    const audio = audioRef.current;
    audioRef.current = null;
    if (audio) {
      audio.onended = null;
      audio.onerror = null;
      audio.pause();
    }
    setPlayingKey(null);
  }, []);

  const play = useCallback(
    async (key: string, url: string, volume: number, pitch: number) => {
      stop();
      const audio = new Audio(url);
      audio.volume = playbackVolume(volume);
      audio.playbackRate = playbackRate(pitch);
      audioRef.current = audio;
      const finished = () => {
        if (audioRef.current === audio) {
          audioRef.current = null;
          setPlayingKey(null);
        }
      };
      audio.onended = finished;
      audio.onerror = finished;
      setPlayingKey(key);
      try {
        await audio.play();
      } catch (error) {
        console.error("Audio preview playback failed:", error);
        finished();
      }
    },
    [stop],
  );

  const setLevels = useCallback((volume: number, pitch: number) => {
    const audio = audioRef.current;
    if (!audio) return;
    audio.volume = playbackVolume(volume);
    audio.playbackRate = playbackRate(pitch);
  }, []);

  useEffect(() => stop, [stop]);

  return { playingKey, play, stop, setLevels };
}
