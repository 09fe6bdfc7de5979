import { useEffect, useRef } from "react";
import type { AriaRole, MouseEvent, ReactNode } from "react";
import { pushModal, removeModal } from "./modalStack";

export interface ModalProps {
  isOpen?: boolean;
  onClose: () => void;
  children?: ReactNode;
  className?: string;
  containerClassName?: string;
  closeOnEsc?: boolean;
  closeOnBackdropClick?: boolean;
  keepMounted?: boolean;
  role?: AriaRole;
  ariaLabel?: string;
}

export function Modal({
  isOpen = true,
  onClose,
  children,
  className = "max-w-lg",
  containerClassName = "z-50",
  closeOnEsc = true,
  closeOnBackdropClick = false,
  keepMounted = false,
  role = "dialog",
  ariaLabel,
}: ModalProps) {
  // The stack entry always calls the latest onClose without being pushed again.
  const onCloseRef = useRef(onClose);
  onCloseRef.current = onClose;

  useEffect(() => {
    if (!isOpen || !closeOnEsc) return;
    const close = () => onCloseRef.current();
    pushModal(close);
    return () => removeModal(close);
  }, [isOpen, closeOnEsc]);

  if (!isOpen && !keepMounted) return null;

  const onBackdropClick = (event: MouseEvent<HTMLDivElement>) => {
    if (event.target === event.currentTarget && closeOnBackdropClick) onCloseRef.current();
  };

  const hidden = !isOpen;
  return (
    <div
      className={[
        "fixed inset-0 flex items-center justify-center bg-black/60 p-4",
        containerClassName,
        hidden ? "pointer-events-none invisible opacity-0" : "",
      ].join(" ")}
      aria-hidden={hidden ? true : undefined}
      onClick={onBackdropClick}
    >
      <div
        role={role}
        aria-modal="true"
        aria-label={ariaLabel}
        className={[
          "velk-modal-panel flex w-full flex-col overflow-hidden rounded-2xl border shadow-2xl",
          "border-slate-200 bg-white dark:border-white/10 dark:bg-[#1a1a24]",
          className,
        ].join(" ")}
        onClick={(event) => event.stopPropagation()}
      >
        {children}
      </div>
    </div>
  );
}
