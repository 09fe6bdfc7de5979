import { useEffect, useState } from "react";
import { readFileBase64 } from "../../foundation/host";

/**
 * The Base64 text of a project image, or "" while it loads, when it cannot be read or without a
 * file. A read that finishes after the file or project changed is dropped.
 */
export function useProjectImage(projectPath: string, file: string | null): string {
  const [loaded, setLoaded] = useState<{ key: string; base64: string } | null>(null);
  const key = file && projectPath ? `${projectPath}\n${file}` : "";

  useEffect(() => {
    if (!key || !file) return;
    let live = true;
    readFileBase64(projectPath, file).then(
      (base64) => live && setLoaded({ key, base64 }),
      () => live && setLoaded({ key, base64: "" }),
    );
    return () => {
      live = false;
    };
  }, [key, projectPath, file]);

  return loaded !== null && loaded.key === key ? loaded.base64 : "";
}
