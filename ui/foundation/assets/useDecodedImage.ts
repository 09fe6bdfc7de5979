import { useEffect, useState } from "react";
import { decodeImage } from "../host/services";

/** Decodes a data URL (or nothing) into an image; null until it has loaded or when it fails. */
export function useDecodedImage(dataUrl: string | null | undefined): HTMLImageElement | null {
  const [image, setImage] = useState<HTMLImageElement | null>(null);
  useEffect(() => {
    let live = true;
    setImage(null);
    if (dataUrl) void decodeImage(dataUrl).then((img) => live && setImage(img));
    return () => {
      live = false;
    };
  }, [dataUrl]);
  return image;
}

export function imageSize(img: HTMLImageElement | null): { width: number; height: number } | null {
  if (!img) return null;
  return { width: img.naturalWidth || img.width, height: img.naturalHeight || img.height };
}
