// Finds a parallax backdrop by name for the preview: the first file that reads, in the folders and
// with the suffixes below, as a data URL.
import { imageMimeType } from "../../foundation/assets";
import { readFileBase64 } from "../../foundation/host";

const FOLDERS = ["Graphics/Parallaxes", "Graphics/Panoramas"];
const SUFFIXES = ["", ".png", ".PNG", ".jpg", ".JPG", ".jpeg", ".JPEG", ".bmp", ".BMP", ".webp", ".WEBP"];

function mimeOf(suffix: string, base64: string): string {
  if (suffix !== "") return imageMimeType(suffix);
  return base64.startsWith("/9j/") ? "image/jpeg" : "image/png";
}

/** The backdrop as a data URL, or null when no file of that name can be read. */
export async function findParallaxPreview(projectPath: string, name: string): Promise<string | null> {
  const base = name.trim();
  if (!projectPath || base === "") return null;
  for (const folder of FOLDERS) {
    for (const suffix of SUFFIXES) {
      let text: string;
      try {
        text = await readFileBase64(projectPath, `${folder}/${base}${suffix}`);
      } catch {
        continue;
      }
      if (text) return `data:${mimeOf(suffix, text)};base64,${text}`;
    }
  }
  return null;
}
