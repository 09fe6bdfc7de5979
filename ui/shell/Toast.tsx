// The one toast in the lower right corner; it counts down unless the pointer rests on it.
import { useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { AlertCircle, AlertTriangle, Check, CheckCircle2, Copy, Info, Loader2, X } from "lucide-react";

export type ToastType = "error" | "success" | "info" | "loading";

export interface ToastMessage {
  text: string;
  type: ToastType;
  duration?: number;
  /** Something the user should know although the action succeeded, shown under the text. */
  warning?: string;
}

const DURATION_MS: Record<"error" | "success" | "info", number> = {
  error: 6000,
  success: 3000,
  info: 3000,
};
const PROGRESS_TICK_MS = 50;
const COPIED_MS = 2000;

function displayTime(message: ToastMessage): number {
  if (message.duration !== undefined) return message.duration;
  // A warning stays as long as an error, to be read.
  if (message.warning) return DURATION_MS.error;
  return message.type === "error" || message.type === "success" ? DURATION_MS[message.type] : DURATION_MS.info;
}

function isSpinnerKind(message: ToastMessage): boolean {
  return message.type === "loading" || (message.type === "info" && message.duration === 0);
}

interface ToastProps {
  message: ToastMessage | null;
  onDismiss: () => void;
}

function useCountdown(message: ToastMessage | null, hovered: boolean, onDismiss: () => void) {
  const remaining = useRef(0);
  const dismiss = useRef(onDismiss);
  dismiss.current = onDismiss;

  useEffect(() => {
    remaining.current = message ? displayTime(message) : 0;
  }, [message]);

  useEffect(() => {
    if (!message || hovered || displayTime(message) <= 0) return;
    const timer = window.setInterval(() => {
      remaining.current -= PROGRESS_TICK_MS;
      if (remaining.current <= 0) {
        window.clearInterval(timer);
        window.setTimeout(() => dismiss.current(), 0);
      }
    }, PROGRESS_TICK_MS);
    return () => window.clearInterval(timer);
  }, [message, hovered]);
}

const BORDER: Record<string, string> = {
  error: "border-rose-500/60",
  success: "border-emerald-500/60",
  spinner: "border-amber-500/60",
  info: "border-sky-500/60",
};

function ToastIcon({ message }: { message: ToastMessage }) {
  if (isSpinnerKind(message)) return <Loader2 className="h-4 w-4 animate-spin text-amber-500" />;
  if (message.type === "error") return <AlertCircle className="h-4 w-4 text-rose-500" />;
  if (message.type === "success") return <CheckCircle2 className="h-4 w-4 text-emerald-500" />;
  return <Info className="h-4 w-4 text-sky-500" />;
}

function titleKey(message: ToastMessage): string {
  if (isSpinnerKind(message)) return "toast.loadingTitle";
  if (message.type === "error") return "toast.errorTitle";
  if (message.type === "success") return "toast.successTitle";
  return "toast.infoTitle";
}

export function Toast({ message, onDismiss }: ToastProps) {
  const { t } = useTranslation();
  const [hovered, setHovered] = useState(false);
  const [copied, setCopied] = useState(false);

  useEffect(() => {
    setHovered(false);
    setCopied(false);
  }, [message]);
  useEffect(() => {
    if (!copied) return;
    const timer = window.setTimeout(() => setCopied(false), COPIED_MS);
    return () => window.clearTimeout(timer);
  }, [copied]);
  useCountdown(message, hovered, onDismiss);

  if (!message) return null;
  const kind = isSpinnerKind(message) ? "spinner" : message.type;
  const copyLabel = copied ? t("toast.copied") : t("toast.copy");

  const copy = async () => {
    try {
      await navigator.clipboard.writeText(message.warning ? `${message.text}\n${message.warning}` : message.text);
      setCopied(true);
    } catch (error) {
      console.error("Failed to copy message:", error);
    }
  };

  return (
    <div
      role="alert"
      aria-live="assertive"
      data-testid="toast"
      onMouseEnter={() => setHovered(true)}
      onMouseLeave={() => setHovered(false)}
      className={`fixed right-6 bottom-6 z-[90] w-[480px] max-w-[calc(100vw-3rem)] rounded-lg border bg-white shadow-xl dark:bg-[#1f1f2b] ${BORDER[kind] ?? BORDER.info}`}
    >
      <div className="flex items-center gap-2 border-b border-slate-200 px-3 py-2 dark:border-white/10">
        <ToastIcon message={message} />
        <span className="flex-1 text-xs font-semibold">{t(titleKey(message))}</span>
        <button
          type="button"
          onClick={copy}
          title={copyLabel}
          className="flex items-center gap-1 rounded px-1.5 py-0.5 text-[11px] text-slate-500 hover:bg-slate-100 dark:hover:bg-white/10"
        >
          {copied ? <Check className="h-3 w-3" /> : <Copy className="h-3 w-3" />}
          {copyLabel}
        </button>
        <button
          type="button"
          onClick={onDismiss}
          title={t("toast.dismiss")}
          aria-label={t("toast.dismiss")}
          className="rounded p-0.5 text-slate-500 hover:bg-slate-100 dark:hover:bg-white/10"
        >
          <X className="h-3.5 w-3.5" />
        </button>
      </div>
      <div className="max-h-52 overflow-y-auto px-3 py-2 font-mono text-xs break-words whitespace-pre-wrap select-text">
        {message.text}
        {message.warning && (
          <p data-testid="toast-warning" className="mt-1.5 flex gap-1.5 text-amber-600 dark:text-amber-400">
            <AlertTriangle className="mt-px h-3.5 w-3.5 shrink-0" />
            <span>{message.warning}</span>
          </p>
        )}
      </div>
    </div>
  );
}
