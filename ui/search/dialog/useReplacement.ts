// Running a replacement from the dialog: the hits taken as the source has them then, the yes/no
// question, the save of the open editor first (nothing is replaced when it fails), the
// replacement, then the shell's fresh screens and the index as the replacement left it. The
// success message shows only when something changed; every error of the outcome is kept for the
// dialog to list.
import { useCallback, useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { askYesNo, errorText } from "../../foundation/host";
import type { ReplaceOutcome } from "../replace/replaceRun";
import type { SearchResult } from "../results/searchResult";

export interface ReplacementHooks {
  /** Saves the open editor; false when it could not (nothing is replaced then). */
  onSaveBeforeReplace?: () => Promise<boolean>;
  /** Files changed on disk: screens that hold them start afresh. */
  onFilesReplaced?: () => Promise<void> | void;
  reloadIndex: () => Promise<void>;
}

export interface ReplacementRun {
  /** The hits to replace, taken when the run starts; nothing runs without any. */
  targets: () => Promise<readonly SearchResult[]>;
  /** The yes/no question asked first, if any, for that many hits. */
  question?: (count: number) => string;
  replace: (targets: readonly SearchResult[]) => Promise<ReplaceOutcome>;
  success: (count: number) => string;
  /** How long the success message stays. */
  messageMs: number;
  /** The console's lead text for an unexpected failure. */
  failure: string;
}

export function useReplacement({ onSaveBeforeReplace, onFilesReplaced, reloadIndex }: ReplacementHooks) {
  const { t } = useTranslation();
  const [replacing, setReplacing] = useState(false);
  const [message, setMessage] = useState<string | null>(null);
  const [errors, setErrors] = useState<string[]>([]);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const running = useRef(false);

  const showMessage = useCallback((text: string, ms: number) => {
    clearTimeout(timer.current);
    setMessage(text);
    timer.current = setTimeout(() => setMessage(null), ms);
  }, []);
  useEffect(() => () => clearTimeout(timer.current), []);

  const run = useCallback(
    async ({ targets, question, replace, success, messageMs, failure }: ReplacementRun) => {
      if (running.current) return;
      let chosen: readonly SearchResult[];
      try {
        chosen = await targets();
      } catch (error) {
        console.error(failure, error);
        setErrors([errorText(error)]);
        return;
      }
      if (chosen.length === 0) return;
      if (question !== undefined && !(await askYesNo(question(chosen.length)))) return;
      running.current = true;
      setReplacing(true);
      // The benchmarks read where a replacement's time goes.
      let step = performance.now();
      const measure = (name: string) => {
        performance.measure?.(`velk:replace-${name}`, { start: step, end: performance.now() });
        step = performance.now();
      };
      try {
        if (onSaveBeforeReplace && !(await onSaveBeforeReplace())) {
          setErrors([t("globalSearch.replaceNeedsSave")]);
          return;
        }
        measure("save");
        const outcome = await replace(chosen);
        measure("files");
        setErrors(outcome.errors);
        if (outcome.successCount > 0) {
          showMessage(success(outcome.successCount), messageMs);
          await reloadIndex();
          measure("index");
          await onFilesReplaced?.();
          measure("screens");
        }
      } catch (error) {
        console.error(failure, error);
        setErrors([errorText(error)]);
      } finally {
        running.current = false;
        setReplacing(false);
      }
    },
    [onSaveBeforeReplace, onFilesReplaced, reloadIndex, showMessage, t],
  );

  const reset = useCallback(() => {
    clearTimeout(timer.current);
    setMessage(null);
    setErrors([]);
  }, []);

  return {
    replacing,
    message,
    errors,
    run,
    reset,
    dismissMessage: useCallback(() => setMessage(null), []),
    dismissErrors: useCallback(() => setErrors([]), []),
  };
}
